// The Quenta and Malvora single-point primitive: only the start handler and the controller's
// configuration at commit, the FPGA's enable bit set for each run and cleared after it, the third
// status-pushing enable 0; on a simulated board (accessor disabled) nothing reaches the FPGA.
#include "source/qxkavp/kdx3/ai/tQuentaAI_HWTSPControllerPrimitive.h"

#include "qxkavrlp/vexory/tQuentaFPGARegisterAccessor.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include "support/brokerObject.h"
#include "support/fakeInputTimingController.h"
#include "support/tHWTSPBoard.h"

#include <qx/bench/testbench.h>

#include <memory>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using tCalls = std::vector<std::string>;

class tSilentResolver : public nQXKDX3100::iInputHWTSPErrorResolver {
public:
    void resolveError(std::uint32_t, std::uint32_t, std::uint32_t, tStatus2&) override {}
};

class tQuentaHWTSPPrimitive : public tHWTSPBoard {
protected:
    void SetUp() override {
        tHWTSPBoard::SetUp();
        timing_.notifier = &notifier_;
        circuit_.setScan(3, 1000000, 0);
        tStatus2 status;
        accessor_ = std::make_unique<nQXVEXORLP100::tQuentaFPGARegisterAccessor>(nullptr, 1, &status);
        fpga_ = std::make_unique<nQXVEXORLP100::tQuenta>(accessor_.get(), &status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        primitive_.reset();
        ring_.reset();
        fpga_.reset();
        accessor_.reset();
        tHWTSPBoard::TearDown();
    }

    // A primitive over the FPGA map given (or none), three samples a point, its stream taken, a ring
    // attached and committed.
    void makeCommitted(nQXVEXORLP100::tQuenta* fpga, tStatus2& status) {
        primitive_ = newObject<nQXVEXOP100::tQuentaAI_HWTSPControllerPrimitive>(
            statusPush_.get(), circuitMap_.get(), channel_.get(), 512, 64, &timing_, &timing_, &resolver_, fpga,
            &configuration_, status);
        if (primitive_ == nullptr) return;
        auto& p = *primitive_;
        nQXVEXOR100::tInputHWTSPControllerConfig config;
        config.samplesPerPoint = 3;
        config.sampleWaitMode = 0;
        p.setSettings(config, status);
        p.acquireStream(status);
        ring_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
        ring_->allocate(p.getTransferSize(status), false, status, 0);
        p.attachBuffer(ring_.get(), status);
        p.commit(status);
    }

    tFakeInputTimingController timing_;
    tFakeHardwareEventNotifier notifier_;
    tSilentResolver resolver_;
    std::unique_ptr<nQXVEXORLP100::tQuentaFPGARegisterAccessor> accessor_;
    std::unique_ptr<nQXVEXORLP100::tQuenta> fpga_;
    tObjectPointer<nQXVEXOP100::tQuentaAI_HWTSPControllerPrimitive> primitive_;
    std::unique_ptr<nQXKDX3100::tKDX3PageList> ring_;
};

INSTANTIATE_TEST_SUITE_P(Memory, tQuentaHWTSPPrimitive,
                         testing::Values(tDeviceMemory::kDirect, tDeviceMemory::kBounced), deviceMemoryName);

TEST_P(tQuentaHWTSPPrimitive, TheLifeCycleLeavesOutTheEngineBitAndTheObserver) {
    struct tCase {
        std::int32_t sampleWait;
        tCalls commit, start, stop, uncommit;
    };
    const tCase cases[] = {
        {0, {"startHandler"}, {"pushing 2 1 0 1"}, {"pushing 0 0 0 0"}, {"clearStartHandler"}},
        {2, {}, {"pushing 1 1 0 1"}, {"pushing 0 0 0 0"}, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.sampleWait);
        tStatus2 status;
        primitive_ = newObject<nQXVEXOP100::tQuentaAI_HWTSPControllerPrimitive>(
            statusPush_.get(), circuitMap_.get(), channel_.get(), 512, 64, &timing_, &timing_, &resolver_,
            fpga_.get(), &configuration_, status);
        ASSERT_NE(primitive_, nullptr);
        auto& p = *primitive_;
        EXPECT_EQ(p.getController()->group, 0u);
        nQXVEXOR100::tInputHWTSPControllerConfig config;
        config.samplesPerPoint = 3;
        config.sampleWaitMode = c.sampleWait;
        p.setSettings(config, status);
        p.acquireStream(status);
        ring_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
        ring_->allocate(p.getTransferSize(status), false, status, 0);
        p.attachBuffer(ring_.get(), status);
        ASSERT_EQ(status.getCode(), 0);
        const auto step = [&](auto action, const tCalls& expected) {
            timing_.calls.clear();
            action();
            EXPECT_EQ(timing_.calls, expected);
            EXPECT_EQ(notifier_.adds, 0);
        };
        step([&] { p.commit(status); }, c.commit);
        step([&] { p.start(status); }, c.start);
        EXPECT_TRUE(circuit_.started());
        EXPECT_EQ(fpga_->AiHwTimSglPtCtrlStat.shadow, 1u);
        // The enable is written out at once, not left marked for a later flush.
        EXPECT_FALSE(fpga_->isDirty(nQXVEXORLP100::tQuenta::kAiHwTimSglPtCtrlStat));
        step([&] { p.stop(status); }, c.stop);
        EXPECT_EQ(fpga_->AiHwTimSglPtCtrlStat.shadow, 0u);
        EXPECT_FALSE(fpga_->isDirty(nQXVEXORLP100::tQuenta::kAiHwTimSglPtCtrlStat));
        step([&] { p.uncommit(status); }, c.uncommit);
        EXPECT_EQ(status.getCode(), 0);
        p.detachBuffer(status);
        p.releaseStream(status);
        primitive_.reset();
    }
}

// A commit the controller refuses (a data wait mode it has no routine for) takes back the start
// handler it registered; the caller keeps the controller's report.
TEST_P(tQuentaHWTSPPrimitive, AFailedCommitClearsTheStartHandlerItSet) {
    tStatus2 status;
    primitive_ = newObject<nQXVEXOP100::tQuentaAI_HWTSPControllerPrimitive>(
        statusPush_.get(), circuitMap_.get(), channel_.get(), 512, 64, &timing_, &timing_, &resolver_, fpga_.get(),
        &configuration_, status);
    ASSERT_NE(primitive_, nullptr);
    nQXVEXOR100::tInputHWTSPControllerConfig config;
    config.samplesPerPoint = 3;
    config.sampleWaitMode = 0;
    config.dmaWaitMode = 3;
    primitive_->setSettings(config, status);
    primitive_->acquireStream(status);
    ASSERT_EQ(status.getCode(), 0);
    timing_.calls.clear();
    primitive_->commit(status);
    EXPECT_EQ(status.getCode(), -50003);
    EXPECT_STREQ(status.description->getFileName(), "qxkdx3/tDrevokInputHWTSPController");
    EXPECT_EQ(timing_.calls, (tCalls{"startHandler", "clearStartHandler"}));
    tStatus2 rest;
    primitive_->releaseStream(rest);
    EXPECT_EQ(rest.getCode(), 0);
}

// On a committed primitive (start handler registered), a commit or uncommit handed an error reaches
// neither the timing controller nor any register; without its FPGA map a stop touches no FPGA register.
TEST_P(tQuentaHWTSPPrimitive, StepsHandedAnErrorAndAStopWithoutTheFpgaTouchNothing) {
    for (nQXVEXORLP100::tQuenta* fpga : {fpga_.get(), static_cast<nQXVEXORLP100::tQuenta*>(nullptr)}) {
        SCOPED_TRACE(fpga != nullptr ? "with the FPGA map" : "without the FPGA map");
        tStatus2 status;
        makeCommitted(fpga, status);
        ASSERT_NE(primitive_, nullptr);
        auto& p = *primitive_;
        ASSERT_EQ(status.getCode(), 0);
        timing_.calls.clear();
        qxbench::startAccessLog();
        tStatus2 failed;
        failed.setCode(-1, "test", "test", 1);
        p.commit(failed);
        p.uncommit(failed);
        EXPECT_TRUE(qxbench::stopAccessLog().empty());
        EXPECT_TRUE(timing_.calls.empty());
        EXPECT_EQ(failed.getCode(), -1);
        const std::uint32_t enable = fpga_->AiHwTimSglPtCtrlStat.shadow;
        tStatus2 stopping;
        p.stop(stopping);
        EXPECT_EQ(fpga_->AiHwTimSglPtCtrlStat.shadow, enable);
        p.uncommit(status);
        p.detachBuffer(status);
        p.releaseStream(status);
        EXPECT_EQ(status.getCode(), 0);
        primitive_.reset();
    }
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// With the FPGA reachable (its accessor opened onto a window of plain registers), a start clears each
// of the four sample-count bytes the previous run left behind.
TEST_P(tQuentaHWTSPPrimitive, AStartOnAReachableFpgaClearsEverySampleCountByte) {
    qxbench::tRegisterFile window(nQXVEXORLP100::tQuentaFPGARegisterAccessor::kWindowBytes, "FPGA window");
    nQXKDX3100::tDrevokKDX3BusAccessor bus(window.base(), window.size(), 0x04, nullptr);
    constexpr std::uint64_t kSampleCount0 = 0x20;
    for (std::uint64_t i = 0; i < 4; ++i) window.poke(kSampleCount0 + i, 1, 0xA1 + i);
    accessor_->disabled = 0;
    accessor_->window = &bus;
    tStatus2 status;
    makeCommitted(fpga_.get(), status);
    ASSERT_NE(primitive_, nullptr);
    auto& p = *primitive_;
    p.start(status);
    EXPECT_EQ(status.getCode(), 0);
    for (std::uint64_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(window.peek(kSampleCount0 + i, 1), 0u);
    }
    p.stop(status);
    p.uncommit(status);
    p.detachBuffer(status);
    p.releaseStream(status);
    EXPECT_EQ(status.getCode(), 0);
    primitive_.reset();
    accessor_->window = nullptr;
    accessor_->disabled = 1;
}

}  // namespace
}  // namespace qxtest
