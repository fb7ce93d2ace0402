// The input immediate transfer supervisor in an analog-input task on a bound virtual Zenk board: it
// links to the task's input timing supervisor by its key and, at link resources, hands its transfer
// that supervisor's controller, whose FIFO the engine fills; the scans read through its stream are
// the board's; abort stops it (one is-done event) and uncommits it; unlink resources takes the
// controller back (a commit then has nothing to attach to), and after unlink there is no peer to
// take it from.
#include "source/qxkavr/ai/tBaseAIScanningFrontEndSupervisor.h"
#include "source/qxkavr/kdx3/input/tInputImmediateTransferPrimitive.h"
#include "source/qxkavr/kdx3/input/tInputImmediateTransferSupervisor.h"
#include "source/qxkavr/kdx3/input/tInputTimingControllerSupervisor.h"

#include "support/frontEndChannels.h"
#include "support/tBoundBoardTask.h"

#include "qxquarl/status/statusCodes.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/hw/inputTimer.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOR100::tInputImmediateTransferSupervisor;
using qxhw::tInputTimer;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr std::uint32_t kTimingKey = 3;
constexpr std::uint32_t kFrontEndKey = 4;
constexpr std::uint32_t kChannels = 2;
constexpr std::uint32_t kInterval = 100;  // timebase ticks per sample clock
constexpr std::uint64_t kPeriod = kInterval * tInputTimer::kDefaultTickNanoseconds;

class tInputTransferSupervisorOnBoardTest : public tBoundBoardTask {
protected:
    void SetUp() override {
        tBoundBoardTask::SetUp();
        frontEndSettings_.emplace();
        frontEndSettings_->params.frontEndIdentifier = bound_->identifier("AIScanningFrontEnd", 0);
        frontEndSettings_->params.actionsRequired = 1;
        frontEndSettings_->channelList = listOf({{1, 257}, {4, 257}});
        timingSettings_.emplace();
        timingSettings_->params.identifier = bound_->identifier("AITimingController", 0);
        timingSettings_->config.alternateStartMode = 0;
        timingSettings_->config.scanMode = 1;  // continuous
        timingSettings_->config.scanCount = 1000;
        timingSettings_->config.siFirstCount = kInterval;
        timingSettings_->config.siReloadCount = kInterval;
        transferSettings_.emplace();
        transferSettings_->config.waitStrategy = 1;  // polling
        transferSettings_->config.samplesPerScan = kChannels;
        transferSettings_->config.sampleWidth = 4;
        transferSettings_->config.hardwareTimed = 1;
        transferSettings_->params.timingControllerSupervisorIndex = kTimingKey;
        const char* factory = "nQXVEXOR100::tInputImmediateTransferPrimitiveFactory";
        ASSERT_TRUE(transferSettings_->params.factoryClassName.assign(factory, std::strlen(factory)));
        frontEnd_.emplace();
        timing_.emplace();
        transfer_.emplace();
        map_.add(kTimingKey, &*timing_);
        map_.add(kFrontEndKey, &*frontEnd_);
    }
    void TearDown() override {
        transfer_.reset();
        timing_.reset();
        frontEnd_.reset();
        transferSettings_.reset();
        timingSettings_.reset();
        frontEndSettings_.reset();
        tBoundBoardTask::TearDown();
    }

    // The three supervisors initialized, linked, reserved and their resources linked, on one status.
    void upToLinkedResources(tStatus2& status) {
        frontEnd_->initialize(&*frontEndSettings_, &owner_, status);
        timing_->initialize(&*timingSettings_, &owner_, status);
        transfer_->initialize(&*transferSettings_, &owner_, status);
        for (nQXVEN100::iPrimitiveSupervisor* s : task()) s->link(map_, status);
        for (nQXVEN100::iPrimitiveSupervisor* s : task()) s->reserve(status);
        for (nQXVEN100::iPrimitiveSupervisor* s : task()) s->linkResources(status);
    }
    std::vector<nQXVEN100::iPrimitiveSupervisor*> task() { return {&*frontEnd_, &*timing_, &*transfer_}; }
    nQXVEXOR100::tInputImmediateTransferPrimitive* transfer() {
        tStatus2 status;
        auto* primitive = transfer_->getTransferPrimitive(status);
        return primitive == nullptr
                   ? nullptr
                   : static_cast<nQXVEXOR100::tInputImmediateTransferPrimitive*>(
                         primitive->___TEXHUNDynamicCast(&nQXVEXOR100::tInputImmediateTransferPrimitive::___classID));
    }
    std::uint32_t state() { return transfer_->getTracker().peekState(); }
    // The entry words of the committed channel list, in order.
    std::vector<std::uint32_t> entries() {
        std::vector<std::uint32_t> words;
        for (const auto& write : board().aiConfigFifo().program())
            if (write.kind != qxhw::tAIConfigFifo::tWrite::kBypassWord) words.push_back(write.value);
        return words;
    }

    std::optional<nQXVEXOR100::tAIScanningFrontEndSettings> frontEndSettings_;
    std::optional<nQXVEXOR100::tInputTimingControllerSettings> timingSettings_;
    std::optional<nQXVEXOR100::tInputImmediateTransferSettings> transferSettings_;
    std::optional<nQXVEXOR100::tBaseAIScanningFrontEndSupervisor> frontEnd_;
    std::optional<nQXVEXOR100::tInputTimingControllerSupervisor> timing_;
    std::optional<tInputImmediateTransferSupervisor> transfer_;
};

TEST_F(tInputTransferSupervisorOnBoardTest, TheTransferReadsThroughTheLinkedTimingControllerUntilUnlinked) {
    tStatus2 status;
    upToLinkedResources(status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(state(), 40u);
    nQXVEXOR100::tInputImmediateTransferPrimitive* const primitive = transfer();
    ASSERT_NE(primitive, nullptr);
    nQXVEXOP100::iInputTimingControllerPrimitive* const controller = timing_->getTimingControllerPrimitive();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(primitive->getTimingController(), controller);
    EXPECT_EQ(primitive->getInputFIFO(), controller->getInputFIFO(status));
    ASSERT_NE(primitive->getInputFIFO(), nullptr);

    // The task up: the transfer commits (attaches to the controller) and starts its time stamps.
    control(*frontEnd_, {1, 4100}, status);
    control(*timing_, {1, 4100}, status);
    control(*transfer_, {1, 2}, status);
    control(*timing_, {2}, status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(state(), 70u);
    qxbench::advanceClock(3 * kPeriod);
    qxbench::deliverPendingInterrupts();
    std::uint32_t buffer[3 * kChannels] = {};
    tStatus2 read;
    EXPECT_EQ(transfer_->getStreamPrimitive(status)->read(3, 1000, buffer, nullptr, nullptr, read), 3u);
    EXPECT_EQ(reportOf(read), kClean);
    const std::vector<std::uint32_t> list = entries();
    ASSERT_EQ(list.size(), kChannels);
    for (std::uint32_t n = 0; n < 3; ++n)
        for (std::uint32_t j = 0; j < kChannels; ++j)
            EXPECT_EQ(buffer[n * kChannels + j], tInputTimer::defaultSample(list[j], n))
                << "scan " << n << ", channel " << j;

    // Abort from 70: stop with its one is-done event, then uncommit; the transfer stays linked.
    sink_.clearCalls();
    transfer_->abort(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(state(), 40u);
    EXPECT_EQ(sink_.calls(), std::vector<std::string>{"event isDone"});
    EXPECT_EQ(primitive->getTimingController(), controller);
    for (nQXVEN100::iPrimitiveSupervisor* s : {static_cast<nQXVEN100::iPrimitiveSupervisor*>(&*timing_),
                                               static_cast<nQXVEN100::iPrimitiveSupervisor*>(&*frontEnd_)})
        s->abort(status);
    EXPECT_FALSE(board().aiTimer().running());

    // Unlink resources takes the controller and its FIFO back: a commit has nothing to attach to.
    transfer_->unlinkResources(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(state(), 30u);
    EXPECT_EQ(primitive->getTimingController(), nullptr);
    EXPECT_EQ(primitive->getInputFIFO(), nullptr);
    tStatus2 commit;
    transfer_->control(1, nullptr, nullptr, commit);
    expectReport(commit, nCode::kMissingObject, "source/qxkavp/kdx3/input/tBaseInputImmediateTransferPrimitive", 71);
    EXPECT_EQ(state(), 30u);

    // After unlink no peer is left: link resources of a new reservation is refused.
    transfer_->unreserve(status);
    transfer_->unlink(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(state(), 10u);
    transfer_->reserve(status);
    tStatus2 relinked;
    transfer_->linkResources(relinked);
    expectReport(relinked, nCode::kMissingObject, "qxlowt/tSingularLinker", 95);
    EXPECT_EQ(transfer()->getTimingController(), nullptr);
    transfer_->unreserve(status);
    for (nQXVEN100::iPrimitiveSupervisor* s : {static_cast<nQXVEN100::iPrimitiveSupervisor*>(&*timing_),
                                               static_cast<nQXVEN100::iPrimitiveSupervisor*>(&*frontEnd_)}) {
        s->unlinkResources(status);
        s->unreserve(status);
        s->unlink(status);
    }
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(sink_.isBalanced());
}

// The key must name an input timing supervisor: the front end under it is -89000 and leaves no peer;
// unlink resources without a transfer is -50004 from the linker, and the state still steps down.
TEST_F(tInputTransferSupervisorOnBoardTest, LinkTakesOnlyAnInputTimingSupervisorAndUnlinkResourcesNeedsATransfer) {
    transferSettings_->params.timingControllerSupervisorIndex = kFrontEndKey;
    tStatus2 status;
    transfer_->initialize(&*transferSettings_, &owner_, status);
    ASSERT_EQ(reportOf(status), kClean);
    transfer_->link(map_, status);
    EXPECT_EQ(reportOf(status), (tReport{nCode::kCastFailed, "", 0}));
    EXPECT_EQ(state(), 10u);
    tStatus2 unlinked;
    transfer_->unlinkResources(unlinked);
    expectReport(unlinked, nCode::kMissingObject, "qxlowt/tSingularLinker", 114);
    EXPECT_EQ(state(), 30u);
    tStatus2 reserved;
    transfer_->reserve(reserved);
    transfer_->linkResources(reserved);
    expectReport(reserved, nCode::kMissingObject, "qxlowt/tSingularLinker", 95);
    tStatus2 down;
    transfer_->unreserve(down);
    EXPECT_EQ(down.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
