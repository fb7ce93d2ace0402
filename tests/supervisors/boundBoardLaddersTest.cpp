// The two supervisor ladders the demo runs over a Quenta board its family driver bound: the
// analog-input task (front end, input timing and input single-point supervisors reserved from the
// driver's pools, five points waited for and read from the ring DMA filled) and the analog-output
// task (a DAC supervisor over DACs 0 and 1, an immediate transfer made by name and linked to it,
// three updates through its stream). Every allocation of a ladder is failed in turn: the ladder
// reports the failure, the way back down leaves nothing taken, and the next ladder, with memory to
// spare, runs whole over the same pooled primitives.
#include "support/frontEndChannels.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tBoundFamilyDriver.h"
#include "support/tFrameworkSide.h"
#include "support/tLoadedModuleTest.h"
#include "support/tPatternBlock.h"
#include "support/tReport.h"
#include "support/voltRanges.h"

#include "broker/objectHelpers.h"
#include "source/qxkavr/ai/tBaseAIScanningFrontEndSupervisor.h"
#include "source/qxkavr/ao/tAOImmedTransferSupervisor.h"
#include "source/qxkavr/ao/tAO_DACSupervisor.h"
#include "source/qxkavr/kdx3/input/tInputHWTSPControllerSupervisor.h"
#include "source/qxkavr/kdx3/input/tInputTimingControllerSupervisor.h"
#include "source/qxkavr/kdx3/tVexorDriver.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/kdx3r.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualFamilyBoard.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEN100::iPrimitiveSupervisor;
using nQXVEXOR100::tVexorDriver;
using tHWTSP = nQXVEXOR100::tInputHWTSPControllerSupervisor;

constexpr std::uint32_t kPoints = 5;
constexpr std::uint32_t kDACs = 2;
constexpr std::uint32_t kDACSupervisorKey = 1;

// A supervisor's way down from the state it reached, each step on a status of its own, as the
// framework cleans up after a ladder that stopped at its first error; the first error of the way
// down goes into down.
void downFrom(iPrimitiveSupervisor& supervisor, const std::function<std::uint32_t()>& state, bool disarms,
              std::int32_t& down) {
    const auto step = [&](std::uint32_t from, const std::function<void(tStatus2&)>& operation) {
        tStatus2 own;
        if (state() >= from) operation(own);
        if (down == 0) down = own.getCode() < 0 ? own.getCode() : 0;
    };
    if (disarms) step(60, [&](tStatus2& own) { supervisor.control(4101, nullptr, nullptr, own); });
    step(50, [&](tStatus2& own) { supervisor.control(4, nullptr, nullptr, own); });
    step(40, [&](tStatus2& own) { supervisor.unlinkResources(own); });
    step(30, [&](tStatus2& own) { supervisor.unreserve(own); });
    step(20, [&](tStatus2& own) { supervisor.unlink(own); });
}
// Stop (action 3) once the supervisor got to the given state.
void stopFrom(iPrimitiveSupervisor& supervisor, std::uint32_t state, std::uint32_t from, std::int32_t& down) {
    tStatus2 own;
    if (state >= from) supervisor.control(3, nullptr, nullptr, own);
    if (down == 0) down = own.getCode() < 0 ? own.getCode() : 0;
}

// An outcome of one ladder: its status code, and what it read or wrote.
struct tOutcome {
    tReport up{};            // of the way up
    std::int32_t code = 0;   // of the way up
    std::int32_t down = 0;   // the first error of the way down
    std::uint32_t done = 0;  // points read (input) or updates taken (output)
};

class tBoundBoardLadders : public tLoadedModuleTest {
protected:
    void SetUp() override {
        tLoadedModuleTest::SetUp();
        bound_.emplace(qxhw::tBoardFamily::kQuenta, 0x7420);
        tStatus2 status;
        bound_->create(status);
        bound_->operation(tVexorDriver::kOpLoad, status, {1});
        ASSERT_EQ(reportOf(status), kClean);
        // One channel: the Quenta's FPGA scans the converters, the chip takes one sample per clock.
        bound_->board().board().aiStreamCircuit().setScan(1, 0, 0);
        fillInputSettings();
        fillOutputSettings();
    }
    void TearDown() override {
        std::int32_t code = 0;
        nQXVUX100::destroyObject(transferSettings_, code);
        nQXVUX100::destroyObject(dacSettings_, code);
        frontEndSettings_.reset();
        timingSettings_.reset();
        hwtspSettings_.reset();
        tStatus2 status;
        if (bound_) bound_->operation(tVexorDriver::kOpTearDown, status);
        bound_.reset();
        tLoadedModuleTest::TearDown();
    }

    nQXVEN100::tGeneralIdentifier identifier(const char* name, std::uint32_t number) const {
        std::int32_t code = 0;
        return nQXVEN100::tGeneralIdentifier(bound_->guid(), name, number, code);
    }
    void fillInputSettings() {
        constexpr std::uint32_t kInterval = 100;  // timebase ticks per sample clock
        frontEndSettings_.emplace();
        frontEndSettings_->params.frontEndIdentifier = identifier("AIScanningFrontEnd", 0);
        frontEndSettings_->params.actionsRequired = 1;
        frontEndSettings_->channelList = listOf({{257, 257, qxtest::kPlusMinus10V, 1}});
        timingSettings_.emplace();
        timingSettings_->params.identifier = identifier("AITimingController", 0);
        timingSettings_->config.alternateStartMode = 0;
        timingSettings_->config.scanMode = 1;
        timingSettings_->config.scanCount = 1000;
        timingSettings_->config.siFirstCount = kInterval;
        timingSettings_->config.siReloadCount = kInterval;
        hwtspSettings_.emplace();
        hwtspSettings_->params.identifier = identifier("InputHWTSPControllerPrimitive", 0);
        hwtspSettings_->config.samplesPerPoint = 1;
        hwtspSettings_->config.sampleSize = 4;
        hwtspSettings_->config.sampleWaitMode = 2;  // yields: the hand clock moves while it waits
        hwtspSettings_->config.dmaWaitMode = 2;
    }
    void fillOutputSettings() {
        std::int32_t code = 0;
        dacSettings_ =
            nQXVUX100::createObject<nQXVEXOR100::tAORefactorDACSettings>("nQXVEXOR100::tAORefactorDACSettings", code);
        transferSettings_ = nQXVUX100::createObject<nQXVEXOR100::tAOImmedTransferSettings>(
            "nQXVEXOR100::tAOImmedTransferSettings", code);
        ASSERT_NE(dacSettings_, nullptr);
        ASSERT_NE(transferSettings_, nullptr);
        for (std::uint32_t i = 0; i < kDACs; ++i) {
            nQXVEXOR100::tAORefactorDACSettings::tAO_DACData entry;
            entry.identifier = identifier("AO_DAC", i);
            dacSettings_->entries().append(std::move(entry));
        }
        constexpr char kFactoryClass[] = "nQXVEXOR100::tAOImmedTransferPrimitiveFactory";
        transferSettings_->config.valueStride = 2;
        transferSettings_->params.dacSupervisorKey = kDACSupervisorKey;
        transferSettings_->params.factoryClassName.assign(kFactoryClass, sizeof kFactoryClass - 1);
    }

    // The analog-input ladder as the demo runs it, up to five points read and back down.
    tOutcome inputLadder() {
        tOutcome outcome;
        nQXVEXOR100::tBaseAIScanningFrontEndSupervisor frontEnd;
        nQXVEXOR100::tInputTimingControllerSupervisor timing;
        tHWTSP hwtsp;
        tStatus2 status;
        iPrimitiveSupervisor* const task[] = {&frontEnd, &timing, &hwtsp};
        const auto each = [&](const std::function<void(iPrimitiveSupervisor&)>& op) {
            for (iPrimitiveSupervisor* supervisor : task) op(*supervisor);
        };
        frontEnd.initialize(&*frontEndSettings_, &owner_, status);
        timing.initialize(&*timingSettings_, &owner_, status);
        hwtsp.initialize(&*hwtspSettings_, &owner_, status);
        each([&](auto& s) { s.link(map_, status); });
        each([&](auto& s) { s.reserve(status); });
        each([&](auto& s) { s.linkResources(status); });
        each([&](auto& s) { s.control(1, nullptr, nullptr, status); });
        frontEnd.control(4100, nullptr, nullptr, status);
        timing.control(4100, nullptr, nullptr, status);
        hwtsp.control(2, nullptr, nullptr, status);
        timing.control(2, nullptr, nullptr, status);
        nQXBOFT100::iInputStream* stream = hwtsp.getStreamPrimitive(status);
        for (std::uint32_t n = 0; n < kPoints && status.isNotFatal() && stream != nullptr; ++n) {
            if (n == 0) {
                tPatternBlock timeout = tPatternBlock::ofU32(20);
                hwtsp.control(tHWTSP::kSetTimeoutAndWait, &timeout, nullptr, status);
            } else {
                hwtsp.control(tHWTSP::kWaitForNextSample, nullptr, nullptr, status);
            }
            qxbench::deliverPendingInterrupts();
            std::uint32_t sample = 0;
            if (stream->read(1, 20, &sample, nullptr, nullptr, status) == 1) ++outcome.done;
        }
        // Stop, disarm and uncommit as the demo orders them, then the steps that undo the first four.
        stopFrom(timing, timing.getTracker().peekState(), 70, outcome.down);
        stopFrom(hwtsp, hwtsp.getTracker().peekState(), 70, outcome.down);
        downFrom(
            hwtsp, [&] { return hwtsp.getTracker().peekState(); }, false, outcome.down);
        downFrom(
            timing, [&] { return timing.getTracker().peekState(); }, true, outcome.down);
        downFrom(
            frontEnd, [&] { return frontEnd.getState(); }, true, outcome.down);
        outcome.code = status.getCode();
        outcome.up = reportOf(status);
        return outcome;
    }

    // The analog-output ladder as the demo runs it: the DAC and transfer supervisors made by name,
    // three updates written through the stream, then the way back down; both deleted.
    tOutcome outputLadder() {
        tOutcome outcome;
        std::int32_t code = 0;
        auto* dacs = nQXVUX100::createObject<nQXVEXOR100::tAO_DACSupervisor>("nQXVEXOR100::tAO_DACSupervisor", code);
        auto* transfer = nQXVUX100::createObject<nQXVEXOR100::tAOImmedTransferSupervisor>(
            "nQXVEXOR100::tAOImmedTransferSupervisor", code);
        tStatus2 status;
        if (dacs != nullptr && transfer != nullptr) {
            tSupervisorMap map;
            map.add(kDACSupervisorKey, dacs);
            dacs->initialize(dacSettings_, &owner_, status);
            transfer->initialize(transferSettings_, &owner_, status);
            dacs->link(map, status);
            transfer->link(map, status);
            dacs->reserve(status);
            transfer->reserve(status);
            dacs->linkResources(status);
            transfer->linkResources(status);
            nQXBOFT100::iOutputStream* stream = transfer->getStreamPrimitive(status);
            const std::int16_t updates[3 * kDACs] = {100, -100, 200, -200, 300, -300};
            if (stream != nullptr) outcome.done = stream->write(3, 0, updates, nullptr, status);
            // The transfer takes the stop from state 40 on (it raises the task's is-done event).
            stopFrom(*transfer, transfer->getState(), 40, outcome.down);
            downFrom(
                *transfer, [&] { return transfer->getState(); }, false, outcome.down);
            downFrom(
                *dacs, [&] { return dacs->getState(); }, false, outcome.down);
        }
        outcome.code = code < 0 ? code : status.getCode();
        outcome.up = reportOf(status);
        std::int32_t undo = 0;
        nQXVUX100::destroyObject(transfer, undo);
        undo = 0;
        nQXVUX100::destroyObject(dacs, undo);
        return outcome;
    }

    // Every allocation of the ladder failed in turn; after each failure the next ladder runs whole,
    // and the two together leave as much live as a whole ladder alone.
    void sweep(const std::function<tOutcome()>& ladder, std::uint32_t whole) {
        const tOutcome first = ladder();  // what the framework side keeps for later reservations
        ASSERT_EQ(first.code, 0);
        ASSERT_EQ(first.down, 0);
        ASSERT_EQ(first.done, whole);
        const std::int64_t live = qxbench::liveAllocations();
        tAllocationFaultWalk walk(1000);
        for (; walk.next();) {
            SCOPED_TRACE(walk.step());
            const tOutcome failed = ladder();
            if (!walk.struck()) {
                EXPECT_EQ(failed.code, 0);
                EXPECT_EQ(failed.down, 0);
                EXPECT_EQ(failed.done, whole);
                break;
            }
            EXPECT_TRUE(failed.code == -50352 || failed.code == -52000) << failed.up;
            EXPECT_TRUE(sink_.isBalanced());
            EXPECT_FALSE(bound_->board().board().aiTimer().running());
            const tOutcome next = ladder();
            EXPECT_EQ(next.code, 0) << "the ladder after the failed one";
            EXPECT_EQ(next.down, 0);
            EXPECT_EQ(next.done, whole);
            EXPECT_EQ(qxbench::liveAllocations(), live) << "the failed ladder left allocations live";
            if (HasFailure()) break;
        }
        EXPECT_GT(walk.failures(), 10u);
    }

    std::optional<tBoundFamilyDriver> bound_;
    tCheckingSink sink_;
    tRecordingOwner owner_{&sink_};
    tSupervisorMap map_;
    std::optional<nQXVEXOR100::tAIScanningFrontEndSettings> frontEndSettings_;
    std::optional<nQXVEXOR100::tInputTimingControllerSettings> timingSettings_;
    std::optional<nQXVEXOR100::tInputHWTSPControllerSettings> hwtspSettings_;
    nQXVEXOR100::tAORefactorDACSettings* dacSettings_ = nullptr;
    nQXVEXOR100::tAOImmedTransferSettings* transferSettings_ = nullptr;
};

TEST_F(tBoundBoardLadders, EveryFailedAllocationOfTheInputLadderFailsOnlyThatLadder) {
    sweep([this] { return inputLadder(); }, kPoints);
}

TEST_F(tBoundBoardLadders, EveryFailedAllocationOfTheOutputLadderFailsOnlyThatLadder) {
    sweep([this] { return outputLadder(); }, 3);
    EXPECT_EQ(bound_->board().board().aoChannels().history(1).back(), -300);
}

}  // namespace
}  // namespace qxtest
