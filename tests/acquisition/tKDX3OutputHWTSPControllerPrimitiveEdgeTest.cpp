// The kept hardware error that ends a cancelled write is taken, not only reported: afterwards none is
// kept, and the next write after a restart checks clean, on the analog-output single-point primitive
// over the virtual board's AO block and status-push group 1.
#include "source/qxkavp/kdx3/ao/tKDX3AO_HWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/output/tOutputHardwareEventNotifier.h"

#include "support/brokerObject.h"
#include "support/fakeOutputFIFO.h"
#include "support/fakeOutputTimingController.h"
#include "support/tHWTSPBoard.h"
#include "support/tReport.h"

#include <qx/hw/outputTimer.h>
#include <qx/ven/iSoftwareEventSink.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3AO_HWTSPControllerPrimitive;

constexpr const char* kBase = "source/qxkavp/kdx3/output/tKDX3OutputHWTSPControllerPrimitive";
// The expected report includes the source line, so moving the reporting statement in the
// primitive's source breaks this test until the number is updated.
constexpr std::uint32_t kObservedErrorLine = 451;

class tKDX3OutputHWTSPControllerPrimitiveEdgeTest : public tHWTSPBoard {
protected:
    static constexpr std::uint64_t kAOBase = kKdx3Base + 0x400;

    // The base board comes up first because the blocks built here sit on its memory. The fake
    // timing controller gets its FIFO and notifier before a test can build a primitive on it.
    void SetUp() override {
        tHWTSPBoard::SetUp();
        ao_ = std::make_unique<nQXKDX3100::tAO>(&aoAccessor_, nullptr);
        notifier_ = std::make_unique<nQXVEXOP100::tOutputHardwareEventNotifier>(&timing_, nullptr);
        timing_.fifo = &fifo_;
        timing_.notifier = notifier_.get();
    }
    // Teardown runs in reverse: the primitive is stopped, uncommitted and released while the
    // notifier, AO block and board it was built on still exist. The null check covers a test that
    // never called running().
    void TearDown() override {
        if (primitive_) {
            tStatus2 stop;
            primitive_->stop(stop);
            // A fresh status lets uncommit start clean whatever stop reported.
            tStatus2 uncommit;
            primitive_->uncommit(uncommit);
            primitive_.reset();
        }
        notifier_.reset();
        ao_.reset();
        tHWTSPBoard::TearDown();
    }
    // Committed and started as the supervisor does, polling for its updates, two channels.
    tKDX3AO_HWTSPControllerPrimitive& running() {
        // One status passes through construction, settings, commit and start, so the single check
        // at the end covers the whole chain. That check is not fatal: after a failure the caller
        // still gets the primitive.
        tStatus2 status;
        primitive_ = newObject<tKDX3AO_HWTSPControllerPrimitive>(&timing_, &ao_->OutTimer, ao_.get(),
                                                                 statusPush_.get(), status);
        nQXVEXOR100::tOutputHWTSPControllerConfig config;
        config.updateWaitMode = 1;
        config.lateCheckStart = 100;
        config.channelOrder.append(0);
        config.channelOrder.append(1);
        primitive_->setSettings(config, status);
        primitive_->setTimeout(20, status);
        primitive_->setEventSink(&events_, status);
        primitive_->commit(status);
        primitive_->start(status);
        EXPECT_EQ(reportOf(status), kClean);
        return *primitive_;
    }

    nQXKDX3100::tDrevokKDX3BusAccessor aoAccessor_{at(kAOBase), 0xAC, 0x58, nullptr};
    qxhw::tOutputTimer timer_{bar_, kAOBase + 0x70};
    std::unique_ptr<nQXKDX3100::tAO> ao_;
    tFakeOutputTimingController timing_;
    tFakeOutputFIFO fifo_;
    std::unique_ptr<nQXVEXOP100::tOutputHardwareEventNotifier> notifier_;
    nQXVEN110::tSoftwareEventSink events_;
    // Declared last, so it is destroyed before the members it was given pointers to, even if
    // TearDown did not release it.
    tObjectPointer<tKDX3AO_HWTSPControllerPrimitive> primitive_;
};

// Runs each TEST_P of the fixture twice, once per device memory kind.
INSTANTIATE_TEST_SUITE_P(Memory, tKDX3OutputHWTSPControllerPrimitiveEdgeTest,
                         testing::Values(tDeviceMemory::kDirect, tDeviceMemory::kBounced), deviceMemoryName);

TEST_P(tKDX3OutputHWTSPControllerPrimitiveEdgeTest, ACancelledWriteTakesTheKeptError) {
    auto& p = running();
    // One value for each of the two channels in the channel order, so a single update uses both.
    const std::int16_t values[] = {1, 2};
    p.notifyError(-200018);
    // Fatal on mismatch, since the write below proves nothing unless an error is already kept.
    ASSERT_EQ(p.getHardwareError(), -200018);

    tStatus2 status;
    EXPECT_EQ(p.write(1, 0, values, nullptr, status), 0u);
    EXPECT_EQ(reportOf(status), (tReport{-200018, kBase, kObservedErrorLine}));
    // Code and line must both return to zero; a code left behind would be reported again by the
    // next write.
    EXPECT_EQ(p.getHardwareError(), 0);
    EXPECT_EQ(p.getHardwareErrorLine(), 0u);

    // Restarted without a new commit: the next write finds nothing kept to report.
    tStatus2 again;
    p.stop(again);
    p.start(again);
    EXPECT_EQ(p.write(1, 0, values, nullptr, again), 1u);
    EXPECT_EQ(reportOf(again), kClean);
}

}  // namespace
}  // namespace qxtest
