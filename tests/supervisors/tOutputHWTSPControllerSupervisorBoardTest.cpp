// The output single-point supervisor in an analog-output task on a bound virtual Zenk board, over
// the driver's OutputHWTSPControllerPrimitive pool and the task's output timing supervisor: every
// wait for the next sample clock (command 400, command 401, the wait face in the owner's bracket)
// returns at the next update, and the point written through its stream after it reaches the DACs;
// a cancel ends a wait that has no limit; abort stops (one is-done event) and uncommits, unlink
// lands on 10, and after unreserve there is no stream.
#include "source/qxkavp/kdx3/output/tOutputHardwareEventNotifier.h"
#include "source/qxkavr/kdx3/iWaitForNextSampleClockSupervisor.h"
#include "source/qxkavr/kdx3/output/tOutputHWTSPControllerSupervisor.h"
#include "source/qxkavr/kdx3/tDrevokZenkDriver.h"

#include "support/tBoundAnalogOutputTask.h"
#include "support/tClockHook.h"
#include "support/tPatternBlock.h"

#include "qxquarl/status/statusCodes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using tSupervisor = nQXVEXOR100::tOutputHWTSPControllerSupervisor;
using tCalls = std::vector<std::string>;

constexpr std::uint32_t kUpdateInterval = 10 * tBoundAnalogOutputTask::kInterval;
constexpr std::uint64_t kUpdatePeriod = 10 * tBoundAnalogOutputTask::kPeriod;

class tOutputHWTSPSupervisorOnBoardTest : public tBoundAnalogOutputTask {
protected:
    void SetUp() override {
        tBoundAnalogOutputTask::SetUp();
        // Single point: updates at a steady pace, the FIFO out of use.
        timingSettings_->config = waveform(0, {}, kUpdateInterval);
        timingSettings_->config.bufferCount = 0;
        timingSettings_->config.fifoStartMode = 0;
        hwtspSettings_.emplace();
        hwtspSettings_->params.identifier = bound_->identifier("OutputHWTSPControllerPrimitive", 0);
        hwtspSettings_->config.updateWaitMode = 2;  // yields: the hand clock moves while it waits
        hwtspSettings_->config.lateCheckStart = 100;
        for (std::uint32_t channel : {1u, 0u}) hwtspSettings_->config.channelOrder.append(channel);
        hwtsp_.emplace();
    }
    void TearDown() override {
        hwtsp_.reset();
        hwtspSettings_.reset();
        tBoundAnalogOutputTask::TearDown();
    }

    // Both supervisors up to 70: the timing controller armed before the single-point controller
    // starts, and started last.
    void run(tStatus2& status) {
        timing_->initialize(&*timingSettings_, &owner_, status);
        hwtsp_->initialize(&*hwtspSettings_, &owner_, status);
        for (nQXVEN100::iPrimitiveSupervisor* s : task()) {
            s->link(map_, status);
            s->reserve(status);
            s->linkResources(status);
        }
        control(*timing_, {1, 4100}, status);
        control(*hwtsp_, {1, 2}, status);
        control(*timing_, {2}, status);
    }
    void down(tStatus2& status) {
        for (nQXVEN100::iPrimitiveSupervisor* s : task()) {
            s->abort(status);
            s->unlinkResources(status);
            s->unreserve(status);
            s->unlink(status);
        }
    }
    std::vector<nQXVEN100::iPrimitiveSupervisor*> task() { return {&*timing_, &*hwtsp_}; }
    nQXVEXOR100::iWaitForNextSampleClockSupervisor* face() {
        return static_cast<nQXVEXOR100::iWaitForNextSampleClockSupervisor*>(
            hwtsp_->___TEXHUNDynamicCast(&nQXVEXOR100::iWaitForNextSampleClockSupervisor::___classID));
    }
    std::uint32_t state() { return hwtsp_->getTracker().peekState(); }
    tCalls ownerWaits() {
        tCalls waits;
        for (const std::string& call : owner_.calls())
            if (call.rfind("lookup", 0) != 0) waits.push_back(call);
        return waits;
    }

    std::optional<nQXVEXOR100::tOutputHWTSPControllerSettings> hwtspSettings_;
    std::optional<tSupervisor> hwtsp_;
};

// Each of the three waits in turn returns once the next update came (one update, less than two
// update periods on the clock), and each point written after it reaches the DACs of the order; only
// the face asks the owner.
TEST_F(tOutputHWTSPSupervisorOnBoardTest, EveryWaitReturnsAtTheNextUpdateAndEachPointReachesTheDACs) {
    tStatus2 status;
    run(status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(state(), 70u);
    ASSERT_NE(face(), nullptr);
    nQXBOFT100::iOutputStream* const stream = hwtsp_->getStreamPrimitive(status);
    ASSERT_EQ(stream, hwtsp_->getPrimitive());
    tPatternBlock thousand = tPatternBlock::ofU32(1000);
    const std::function<void(tStatus2&)> waits[] = {
        [&](tStatus2& s) { hwtsp_->control(tSupervisor::kWaitForNextUpdate, nullptr, nullptr, s); },
        [&](tStatus2& s) { hwtsp_->control(tSupervisor::kSetTimeoutAndWait, &thousand, nullptr, s); },
        [&](tStatus2& s) { face()->waitForNextSampleClock(s); },
    };
    std::vector<std::int16_t> dac1, dac0;
    std::int16_t n = 0;
    for (const auto& wait : waits) {
        SCOPED_TRACE(n);
        const std::uint64_t updatesBefore = board().aoTimer().updates();
        const std::uint64_t before = qxbench::clockNanoseconds();
        tStatus2 waited;
        wait(waited);
        EXPECT_EQ(reportOf(waited), kClean);
        EXPECT_EQ(board().aoTimer().updates(), updatesBefore + 1);
        EXPECT_LT(qxbench::clockNanoseconds() - before, 2 * kUpdatePeriod);
        const std::int16_t point[2] = {static_cast<std::int16_t>(100 + n), static_cast<std::int16_t>(-100 - n)};
        EXPECT_EQ(stream->write(1, 0, point, nullptr, waited), 1u);
        EXPECT_EQ(reportOf(waited), kClean);
        dac1.push_back(point[0]);
        dac0.push_back(point[1]);
        ++n;
    }
    EXPECT_EQ(dacs().history(1), dac1);
    EXPECT_EQ(dacs().history(0), dac0);
    EXPECT_EQ(ownerWaits(), (tCalls{"beginWait", "endWait"}));

    // Abort from 70: stop with its one is-done event, then uncommit (the controller no longer
    // observes the timing controller's events), landing on 40; unlink on 10.
    nQXVEXOP100::tOutputHardwareEventNotifier* const notifier =
        bound_->as<nQXVEXOR100::tDrevokZenkDriver>()->getDevice()->aoTyped->getHardwareEventNotifier();
    ASSERT_NE(notifier, nullptr);
    EXPECT_NE(notifier->getObserver(), nullptr);
    sink_.clearCalls();
    hwtsp_->abort(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(state(), 40u);
    EXPECT_EQ(sink_.calls(), tCalls{"event isDone"});
    EXPECT_EQ(notifier->getObserver(), nullptr);
    down(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(state(), 10u);
    EXPECT_EQ(hwtsp_->getStreamPrimitive(status), nullptr);
    EXPECT_TRUE(sink_.isBalanced());
}

// A wait without limit, cancelled from inside it (as another thread would while it yields): it ends
// before the next update, clean; a cancel without a reserved controller does nothing.
TEST_F(tOutputHWTSPSupervisorOnBoardTest, ACancelEndsAWaitWithoutLimit) {
    tStatus2 idle;
    hwtsp_->cancel(idle);
    EXPECT_EQ(reportOf(idle), kClean);
    timingSettings_->config.updateInterval = 1000 * kInterval;  // no update comes during the wait
    timingSettings_->config.firstUpdateInterval = 1000 * kInterval;
    tStatus2 status;
    run(status);
    ASSERT_EQ(reportOf(status), kClean);
    std::atomic<bool> waiting{false};
    tClockHook cancel([&] { return waiting.load(); },
                      [&] {
                          tStatus2 cancelled;
                          hwtsp_->cancel(cancelled);
                          EXPECT_EQ(reportOf(cancelled), kClean);
                      });
    const std::uint64_t updatesBefore = board().aoTimer().updates();
    tPatternBlock unlimited = tPatternBlock::ofU32(0xFFFFFFFF);
    waiting = true;
    tStatus2 waited;
    hwtsp_->control(tSupervisor::kSetTimeoutAndWait, &unlimited, nullptr, waited);
    waiting = false;
    EXPECT_TRUE(cancel.done());
    EXPECT_EQ(reportOf(waited), kClean);
    EXPECT_EQ(board().aoTimer().updates(), updatesBefore);
    down(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// With the wait suppression set, 400 returns at once and the clock stands still; the face only asks
// the owner.
TEST_F(tOutputHWTSPSupervisorOnBoardTest, SuppressedWaitsReturnAtOnce) {
    hwtspSettings_->params.noDoneNotification = 1;
    tStatus2 status;
    run(status);
    ASSERT_EQ(reportOf(status), kClean);
    const std::uint64_t before = qxbench::clockNanoseconds();
    hwtsp_->control(tSupervisor::kWaitForNextUpdate, nullptr, nullptr, status);
    face()->waitForNextSampleClock(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(qxbench::clockNanoseconds(), before);
    EXPECT_EQ(ownerWaits(), (tCalls{"beginWait", "endWait"}));
    down(status);
    EXPECT_EQ(reportOf(status), kClean);
}

}  // namespace
}  // namespace qxtest
