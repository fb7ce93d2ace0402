// The input timing controller supervisor over a recording controller in a pool of the test: the
// ladder, the commands and their blocks, the scheduler action as observer and listener, the give-back
// of a failed reserve and of unreserve, a wait cancelled from another thread, and an allocation sweep.
#include "source/qxkavr/kdx3/input/tInputTimingControllerSupervisor.h"

#include "support/fakeInputFIFO.h"
#include "support/fakeInputTimingController.h"
#include "support/makeFailed.h"
#include "support/tPatternBlock.h"
#include "support/tReport.h"
#include "support/tTimingSupervisorTest.h"

#include <memory>
#include <optional>
#include <thread>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tInputTimingControllerSupervisor;
using tSupervisor = tInputTimingControllerSupervisor;
using tSteps = std::vector<std::string>;

// Source name that expectReport checks together with a line number. The numbers used with it below
// (120, 156, 243, 338, 352, 367) are places in the supervisor's source, so an edit there that
// shifts lines means updating them here.
const char* const kFile = "qxkavr/kdx3/input/tInputTimingControllerSupervisor";
// Key that a test writes into schedulerSupervisorIndex to link the scheduler action. The link test
// relies on 3 and 4 being different from it.
constexpr std::uint32_t kSchedulerKey = 7;

// Adapts the shared timing-supervisor fixture to the input side: the fixture is a template over
// this struct and takes its types, resource name and keys from here.
struct tInputTimingSide {
    using tSupervisor = tInputTimingControllerSupervisor;
    using tController = tFakeInputTimingController;
    using tFIFO = tFakeInputFIFO;
    using tPrimitive = nQXVEXOP100::iInputTimingControllerPrimitive;
    using tSettings = nQXVEXOR100::tInputTimingControllerSettings;
    static constexpr std::uint8_t kDeviceByte = 0xA1;
    static constexpr const char* kResource = "AITimingController";
    // The qualification is needed: inside the initializer a plain kSchedulerKey would name this
    // member itself, not the constant of the namespace.
    static constexpr std::uint32_t kSchedulerKey = qxtest::kSchedulerKey;
    static void clear(tController& controller) { controller.clearSteps(); }
};

class tInputTimingSupervisorTest : public tTimingSupervisorTest<tInputTimingSide> {};

// Action codes for control(), listed in ladder order: commit, arm, start on the way up, then stop,
// disarm, uncommit on the way down. The tests see state 40 before commit, 60 once armed, 70 once
// started and 20 when nothing is reserved.
constexpr std::uint32_t kCommit = 1, kArm = 4100, kStart = 2, kStop = 3, kDisarm = 4101, kUncommit = 4;

// ---- commands

TEST_F(tInputTimingSupervisorTest, SampleCountIsZeroBeforeTheFirstStartAndAgainAfterANewReserve) {
    // The controller would answer 77 from the beginning, so a 0 below can only come from the
    // supervisor, which holds the count back until a start has happened.
    reserved();
    controller_.sampleCount = 77;
    // Takes a new block and a new status for each reading, so that no reading can pass on bytes or
    // an error left by the one before.
    auto count = [&] {
        tPatternBlock out(8);
        tStatus2 status;
        supervisor_->control(tSupervisor::kGetSampleCount, nullptr, &out, status);
        EXPECT_EQ(status.getCode(), 0);
        return out.u64(0);
    };
    // Armed is not enough: the count stays 0 at this rung and becomes 77 with the start that
    // follows.
    up({kCommit, kArm});
    EXPECT_EQ(count(), 0u);
    up({kStart});
    EXPECT_EQ(count(), 77u);
    up({kStop});
    EXPECT_EQ(count(), 77u) << "stop keeps the count of the run";

    tStatus2 status;
    // The way down has to mirror the way up: disarm, uncommit, unlink resources, unreserve. One
    // status runs through all of it and the new reserve, so a failure in any step shows in the
    // assertion below. After that the count is back at 0 although the controller still holds 77,
    // because the earlier start belonged to the previous reservation.
    for (std::uint32_t action : {kDisarm, kUncommit}) supervisor_->control(action, nullptr, nullptr, status);
    supervisor_->unlinkResources(status);
    supervisor_->unreserve(status);
    supervisor_->reserve(status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(count(), 0u);
}

// A count the controller fails to give is not written: the block keeps its pattern, the error stays.
TEST_F(tInputTimingSupervisorTest, ASampleCountThatFailsWritesNothing) {
    reserved();
    controller_.sampleCount = 77;
    up({kCommit, kArm, kStart});
    // The fake fails the step whose logged text equals failStep and reports failCode. Steps that
    // take a value include it in that text, as in "setSampleInterval 40".
    controller_.failStep = "getSampleCount";
    tPatternBlock out(8);
    tStatus2 status;
    supervisor_->control(tSupervisor::kGetSampleCount, nullptr, &out, status);
    EXPECT_EQ(status.getCode(), controller_.failCode);
    EXPECT_TRUE(out.untouched());
    controller_.failStep.clear();
}

// The result block is 12 bytes: a 32-bit timed-out flag at offset 0 and the 64-bit count at offset
// 4. With no start seen the flag is 1 and the count 0, although the fake holds a count; with a
// start seen the flag is 0 and the count is the fake's. A timeout is a result here, not an error,
// so the status stays 0 in both cases.
TEST_F(tInputTimingSupervisorTest, WaitForStartWritesTimedOutAndTheCountAtTheStart) {
    reserved();
    up({kCommit, kArm, kStart});
    struct tCase {
        std::uint32_t seen;
        std::uint32_t timedOut;
        std::uint64_t count;
    };
    // The count needs more than 32 bits, so a copy cut to 32 bits would give 0x34567890 and fail
    // the comparison.
    for (const tCase& c : {tCase{0, 1, 0}, tCase{1, 0, 0x1234567890ull}}) {
        controller_.startSeen = c.seen;
        controller_.countAtStart = 0x1234567890ull;
        tPatternBlock in = tPatternBlock::ofU32(0xFFFFFFF0u);  // read unsigned: no sign turns it into a short wait
        tPatternBlock out(12);
        tStatus2 status;
        supervisor_->control(tSupervisor::kWaitForStart, &in, &out, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(out.u32(0), c.timedOut);
        EXPECT_EQ(out.u64(4), c.count);
        // 0xFFFFFFF0 is 4294967280 when read unsigned; a signed reading would have logged -16.
        EXPECT_EQ(controller_.steps(), (tSteps{"waitForStart 4294967280"}));
        controller_.clearSteps();
    }
}

// Cancel ends the wait but not the run: the waiting call gets the abort code and its result block
// keeps the pattern, while the supervisor stays at 70.
TEST_F(tInputTimingSupervisorTest, AWaitCancelledFromAnotherThreadReportsAbortedAndWritesNothing) {
    reserved();
    up({kCommit, kArm, kStart});
    // Keeps the fake inside its wait until it is aborted, so the waiter cannot return before
    // cancel is called.
    controller_.holdWaitUntilAbort = true;
    tPatternBlock in = tPatternBlock::ofU32(0xFFFFFFFF);
    tPatternBlock out(12);
    tStatus2 waited;
    // The second thread owns out and waited until it is joined. The loop below spins until the
    // fake reports that it is waiting; a cancel sent earlier could find no wait to end.
    std::thread waiter([&] { supervisor_->control(tSupervisor::kWaitForStart, &in, &out, waited); });
    while (!controller_.waiting()) std::this_thread::yield();
    tStatus2 cancelled;
    supervisor_->cancel(cancelled);
    // The join must come before waited and out are read, since the other thread writes them
    // without a lock.
    waiter.join();
    EXPECT_EQ(waited.getCode(), -88710);
    EXPECT_TRUE(out.untouched());
    EXPECT_EQ(state(), 70u);
}

// The command answers with a 32-bit applied flag. When the run has not started or the settings
// lock the sample count, the flag is 0, the status is clean and the controller is not called. When
// the controller refuses, the flag is again 0 but its error reaches the caller, so a caller must
// look at both.
TEST_F(tInputTimingSupervisorTest, SampleIntervalIsAppliedOnlyWhileRunningUnlockedAndSucceeding) {
    struct tCase {
        const char* name;
        std::initializer_list<std::uint32_t> ladder;
        std::uint32_t locked;
        const char* failing;
        std::uint32_t applied;
        tSteps steps;
        std::int32_t code;
    };
    const tCase cases[] = {
        {"armed", {kCommit, kArm}, 0, "", 0, {}, 0},
        {"running, locked", {kCommit, kArm, kStart}, 1, "", 0, {}, 0},
        {"running", {kCommit, kArm, kStart}, 0, "", 1, {"setSampleInterval 40"}, 0},
        {"running, refused", {kCommit, kArm, kStart}, 0, "setSampleInterval 40", 0, {"setSampleInterval 40"}, -50150},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The lock is read from the settings, so it has to be set before the new supervisor of
        // this case is initialised with them.
        settings_->params.sampleCountLocked = c.locked;
        supervisor_.emplace();
        reserved();
        up(c.ladder);
        // Set after the ladder has been climbed, so that the failure is met by the command under
        // test.
        controller_.failStep = c.failing;
        tPatternBlock in = tPatternBlock::ofU32(40);
        tPatternBlock out(4);
        tStatus2 status;
        supervisor_->control(tSupervisor::kSetSampleInterval, &in, &out, status);
        EXPECT_EQ(status.getCode(), c.code);
        // Unlike a failed sample count, a refused interval still writes its block: the flag is 0,
        // not the pattern.
        EXPECT_EQ(out.u32(0), c.applied);
        EXPECT_EQ(controller_.steps(), c.steps);
        // The failure has to be lifted before the way down, and the controller given back, because
        // the next case reserves the same one with a new supervisor.
        controller_.failStep.clear();
        tStatus2 down;
        // Abort brings the supervisor down from whichever rung the case reached, armed or running,
        // so one clean-up serves all four cases.
        supervisor_->abort(down);
        supervisor_->unlinkResources(down);
        supervisor_->unreserve(down);
        EXPECT_EQ(down.getCode(), 0);
    }
}

// Restart re-arms a running supervisor without leaving state 70. The FIFO is cleared between
// disarm and arm, while the controller is not armed; the two logs are separate, so this test
// proves the order of the controller's steps and that the clear came once.
TEST_F(tInputTimingSupervisorTest, RestartStopsDisarmsClearsAndArmsInOrderAndStopsAtTheFirstFailure) {
    reserved();
    up({kCommit, kArm, kStart});
    // Drops what the ladder may have logged, so that the comparison below sees the calls of
    // restart alone.
    fifo_.calls.clear();
    tStatus2 status;
    supervisor_->control(tSupervisor::kRestart, nullptr, nullptr, status);
    EXPECT_EQ(status.getCode(), 0);
    // No "start" appears among the steps, yet the supervisor still counts as started afterwards.
    EXPECT_EQ(controller_.steps(), (tSteps{"stop", "disarm", "arm"}));
    EXPECT_EQ(fifo_.calls, (tSteps{"clear"}));
    EXPECT_EQ(state(), 70u);
    EXPECT_EQ(supervisor_->getStarted(), 1);
    EXPECT_EQ(scheduler_.action.armedCount(), 0u) << "no scheduler action linked";

    // A failing disarm leaves the FIFO and the arm alone.
    controller_.clearSteps();
    fifo_.calls.clear();
    // The stop has already run when the disarm fails. The sequence ends there, so nothing is
    // cleared and nothing is armed again.
    controller_.failStep = "disarm";
    tStatus2 failed;
    supervisor_->control(tSupervisor::kRestart, nullptr, nullptr, failed);
    EXPECT_EQ(failed.getCode(), -50150);
    EXPECT_EQ(controller_.steps(), (tSteps{"stop", "disarm"}));
    EXPECT_TRUE(fifo_.calls.empty());

    // Without a FIFO neither command touches the controller's life cycle.
    controller_.failStep.clear();
    // With no FIFO, restart is refused before its stop, so a running acquisition is not
    // interrupted by a command that could not be completed. The two commands report from different
    // lines, 352 and 338, as each makes the check itself.
    controller_.fifo = nullptr;
    controller_.clearSteps();
    for (auto [code, line] : {std::pair{tSupervisor::kRestart, 352u}, std::pair{tSupervisor::kClearFIFO, 338u}}) {
        tStatus2 refused;
        supervisor_->control(code, nullptr, nullptr, refused);
        expectReport(refused, -50150, kFile, line);
    }
    EXPECT_TRUE(controller_.steps().empty());
}

// Clear FIFO empties the controller's FIFO in any running state and leaves its life cycle alone.
TEST_F(tInputTimingSupervisorTest, ClearFIFOClearsTheControllersFIFOOnly) {
    reserved();
    up({kCommit, kArm, kStart});
    // Both logs are emptied first, so one "clear" and no controller step can be laid to this
    // command alone.
    fifo_.calls.clear();
    controller_.clearSteps();
    tStatus2 status;
    supervisor_->control(tSupervisor::kClearFIFO, nullptr, nullptr, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(fifo_.calls, (tSteps{"clear"}));
    EXPECT_TRUE(controller_.steps().empty());
    EXPECT_EQ(state(), 70u);
}

// The refusals come from different places and the expected source shows which: the controller
// holder when nothing is reserved, the block helper for a missing block, and the supervisor itself
// for an unknown code.
TEST_F(tInputTimingSupervisorTest, CommandsWithoutAControllerOrABlockOrOfAnotherCodeAreRefused) {
    tStatus2 status;
    // Initialised but neither linked nor reserved, so there is no controller for the command to
    // use.
    supervisor_->initialize(&*settings_, &owner_, status);
    tPatternBlock out(8);
    tStatus2 none;
    supervisor_->control(tSupervisor::kGetSampleCount, nullptr, &out, none);
    expectReport(none, -50004, "qxlowt/tAutoController", 30);
    EXPECT_TRUE(out.untouched());

    reserved();
    tPatternBlock in = tPatternBlock::ofU32(5);
    tStatus2 noOut;
    supervisor_->control(tSupervisor::kWaitForStart, &in, nullptr, noOut);
    expectReport(noOut, -50004, "qxkavr/tParameterBlockValidateHelper", 30);
    EXPECT_TRUE(controller_.steps().empty()) << "nothing waited for";
    // The missing result block is noticed before the input is read and before the controller
    // waits, so a caller does not sit through a wait whose result could not be delivered.
    EXPECT_EQ(in.reads, 0u);
    // Two bytes cannot hold the 32-bit interval. The read fails, and the applied flag is not
    // written either.
    tPatternBlock shortIn(2);
    tPatternBlock out2(4);
    tStatus2 shortBlock;
    supervisor_->control(tSupervisor::kSetSampleInterval, &shortIn, &out2, shortBlock);
    EXPECT_EQ(shortBlock.getCode(), -50150);
    EXPECT_TRUE(out2.untouched());
    tStatus2 unknown;
    supervisor_->control(0x12345678, nullptr, nullptr, unknown);
    expectReport(unknown, -50256, kFile, 367);
}

// ---- ladder

TEST_F(tInputTimingSupervisorTest, ARejectedCommitIsUndoneAndLeavesTheStateAt40) {
    // Here the controller's commit succeeds and the supervisor then rejects it because of this
    // setting. As the controller is already committed by then, the supervisor must uncommit it
    // before it reports the error.
    settings_->params.rejectCommit = 1;
    reserved();
    tStatus2 status;
    supervisor_->control(kCommit, nullptr, nullptr, status);
    expectReport(status, -201025, kFile, 243);
    EXPECT_EQ(controller_.steps(), (tSteps{"commit", "uncommit"}));
    EXPECT_EQ(state(), 40u);

    // A commit that failed itself keeps its own error and is not undone here.
    controller_.clearSteps();
    // When the commit itself fails there is nothing for the supervisor to take back, so no
    // "uncommit" follows and the controller's error is passed on.
    controller_.failStep = "commit";
    tStatus2 failed;
    supervisor_->control(kCommit, nullptr, nullptr, failed);
    EXPECT_EQ(failed.getCode(), -50150);
    EXPECT_EQ(controller_.steps(), (tSteps{"commit"}));
}

// The required flags work differently by direction: a start that is not required is still carried
// out when asked for, while a stop or uncommit that is not required is refused like an unknown
// code.
TEST_F(tInputTimingSupervisorTest, StartThatIsNotRequiredStillRunsAndStopOrUncommitNotRequiredIsRefused) {
    reserved();  // direct start by default: start is not required
    EXPECT_FALSE(supervisor_->getTracker().getFlags() & nQXLOWT100::tSupStateTracker::kStartBit);
    up({kCommit, kArm});
    tStatus2 status;
    supervisor_->control(kStart, nullptr, nullptr, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(state(), 70u);
    EXPECT_EQ(supervisor_->getStarted(), 1);

    tStatus2 flags;
    // The requirement is changed in the tracker directly, after the ladder has been climbed, so
    // the supervisor is running at 70 when the stop is refused.
    supervisor_->getTracker().setStopRequired(false, flags);
    controller_.clearSteps();
    tStatus2 refused;
    supervisor_->control(kStop, nullptr, nullptr, refused);
    expectReport(refused, -50256, kFile, 367);
    EXPECT_TRUE(controller_.steps().empty());
    EXPECT_EQ(state(), 70u);
}

TEST_F(tInputTimingSupervisorTest, AnUncommitThatIsNotRequiredIsRefusedAndReachesNoController) {
    reserved();
    up({kCommit});
    // The state is remembered instead of written as a number, since the point is that the refusal
    // does not move it.
    const auto committed = state();
    tStatus2 flags;
    supervisor_->getTracker().setUncommitRequired(false, flags);
    controller_.clearSteps();
    tStatus2 refused;
    supervisor_->control(kUncommit, nullptr, nullptr, refused);
    expectReport(refused, -50256, kFile, 367);
    EXPECT_TRUE(controller_.steps().empty());
    EXPECT_EQ(state(), committed);
}

// An incoming error reaches no controller, leaves the state where it is and stays as it came, for
// each control action and for a command.
TEST_F(tInputTimingSupervisorTest, AnIncomingErrorLeavesTheControllerAndTheStateAlone) {
    reserved();
    up({kCommit, kArm});
    // Armed is a middle rung, with steps open both upwards and downwards, so a wrongly executed
    // action would show in the log or in the state.
    ASSERT_EQ(state(), 60u);
    for (const std::uint32_t code :
         {kCommit, kArm, kStart, kStop, kDisarm, kUncommit, tSupervisor::kGetSampleCount}) {
        SCOPED_TRACE(code);
        tStatus2 failed;
        makeFailed(failed);
        supervisor_->control(code, nullptr, nullptr, failed);
        // The code, source and line must all be those set by makeFailed; a second report written
        // over the first would be noticed.
        EXPECT_EQ(reportOf(failed), (tReport{-1, "test", 1}));
        EXPECT_TRUE(controller_.steps().empty());
        EXPECT_EQ(state(), 60u);
    }
}

// ---- scheduler action, reserve and unreserve

TEST_F(tInputTimingSupervisorTest, ALinkedActionObservesByLinkModeAndHearsArmOnlyAfterASuccessfulArm) {
    // The link mode and the observer kind decide where the scheduler action is registered. Mode 1
    // makes it the start observer with the argument from the settings, 9 here. Mode 2 goes by the
    // kind: 0 makes it the stop observer, 1 the start observer with argument 0. Mode 3 registers
    // it nowhere, although it stays linked and hears arm and disarm.
    struct tCase {
        std::uint32_t mode, kind;
        tSteps registered;
    };
    const tCase cases[] = {
        {1, 0, {"startObserver set 9"}},
        {2, 0, {"stopObserver set"}},
        {2, 1, {"startObserver set 0"}},
        {3, 0, {}},
    };
    settings_->config.schedulerSupervisorIndex = kSchedulerKey;
    settings_->params.startObserverArgument = 9;
    for (const tCase& c : cases) {
        // Puts both values into one trace number: mode 2 with kind 1 shows as 21.
        SCOPED_TRACE(c.mode * 10 + c.kind);
        settings_->config.schedulerLinkMode = c.mode;
        settings_->config.schedulerObserverKind = c.kind;
        supervisor_.emplace();
        controller_.clearSteps();
        tStatus2 status;
        supervisor_->initialize(&*settings_, &owner_, status);
        supervisor_->link(map_, status);
        supervisor_->reserve(status);
        ASSERT_EQ(status.getCode(), 0);
        EXPECT_EQ(supervisor_->getSchedulerAction(), &scheduler_.action);
        // The settings must reach the controller before the observer does, so "setSettings" comes
        // first in every case.
        tSteps expected{"setSettings"};
        expected.insert(expected.end(), c.registered.begin(), c.registered.end());
        EXPECT_EQ(controller_.steps(), expected);
        if (c.mode == 2 && c.kind == 0) {
            EXPECT_EQ(controller_.stopObserver.load(), &scheduler_.action);
        }
        // Unreserve has to clear both observers before the controller goes back; otherwise it
        // would keep a pointer to an action of a supervisor that no longer uses it.
        tStatus2 down;
        supervisor_->unreserve(down);
        EXPECT_EQ(controller_.startObserver.load(), nullptr);
        EXPECT_EQ(controller_.stopObserver.load(), nullptr);
        EXPECT_FALSE(held());
    }

    // Arm: heard only when it succeeded; disarm: heard whatever it reported, also without a controller.
    supervisor_.emplace();
    reserved();
    up({kCommit});
    controller_.failStep = "arm";
    tStatus2 failed;
    supervisor_->control(kArm, nullptr, nullptr, failed);
    EXPECT_EQ(failed.getCode(), -50150);
    EXPECT_EQ(scheduler_.action.armedCount(), 0u);
    controller_.failStep.clear();
    up({kArm});
    EXPECT_EQ(scheduler_.action.armedCount(), 1u);
    controller_.failStep = "disarm";
    tStatus2 disarm;
    supervisor_->control(kDisarm, nullptr, nullptr, disarm);
    EXPECT_EQ(disarm.getCode(), -50150) << "the controller's own disarm failure";
    EXPECT_EQ(scheduler_.action.disarmedCount(), 1u);
    controller_.failStep.clear();
    tStatus2 down;
    supervisor_->control(kUncommit, nullptr, nullptr, down);
    supervisor_->unlinkResources(down);
    supervisor_->unreserve(down);
    tStatus2 noController;
    supervisor_->control(kArm, nullptr, nullptr, noController);
    expectReport(noController, -50004, "qxlowt/tAutoController", 30);
    tStatus2 disarmWithout;
    supervisor_->control(kDisarm, nullptr, nullptr, disarmWithout);
    expectReport(disarmWithout, -50004, "qxlowt/tAutoController", 30);
    // Without a controller, arm fails and is not announced, so the armed count stays 1. Disarm
    // fails the same way but is announced all the same, which takes the disarmed count from 1 to
    // 2: the action can let go of its arming whatever happened to the controller.
    EXPECT_EQ(scheduler_.action.armedCount(), 1u);
    EXPECT_EQ(scheduler_.action.disarmedCount(), 2u);
}

TEST_F(tInputTimingSupervisorTest, LinkRefusesAMissingOrForeignSchedulerSupervisor) {
    // An input timing supervisor stands under key 3, which is of the wrong kind to give a
    // scheduler action. Nothing was added under key 4 here. Both end in the same code and leave no
    // action linked.
    tSupervisor other;
    map_.add(3, &other);
    for (std::uint32_t key : {3u, 4u}) {
        settings_->config.schedulerSupervisorIndex = key;
        supervisor_.emplace();
        tStatus2 status;
        supervisor_->initialize(&*settings_, &owner_, status);
        supervisor_->link(map_, status);
        EXPECT_EQ(reportOf(status), (tReport{-89000, "", 0})) << key;
        EXPECT_EQ(supervisor_->getSchedulerAction(), nullptr);
    }
}

TEST_F(tInputTimingSupervisorTest, AnUnknownObserverKindIsRefusedBeforeAnythingIsReserved) {
    // The kind matters in link mode 2, where 0 and 1 are the accepted values; 2 is the first one
    // outside them.
    settings_->config.schedulerLinkMode = 2;
    settings_->config.schedulerObserverKind = 2;
    tStatus2 status;
    supervisor_->initialize(&*settings_, &owner_, status);
    supervisor_->link(map_, status);
    supervisor_->reserve(status);
    expectReport(status, -50150, kFile, 156);
    // The empty call list shows that the check comes before the resource manager is asked, so this
    // refusal has nothing to roll back.
    EXPECT_TRUE(manager_->calls().empty());
    EXPECT_FALSE(held());
    EXPECT_EQ(supervisor_->getTimingControllerPrimitive(), nullptr);
    EXPECT_EQ(state(), 20u);
}

TEST_F(tInputTimingSupervisorTest, AFailedReserveGivesBackAllItTook) {
    settings_->config.schedulerSupervisorIndex = kSchedulerKey;
    settings_->config.schedulerLinkMode = 1;
    // The two failures hit reserve at different depths: the first before an observer is
    // registered, the second while it is being registered. In both the controller has already been
    // taken from the manager, so one release must follow the one reserve.
    for (const char* failing : {"setSettings", "startObserver set 0"}) {
        SCOPED_TRACE(failing);
        controller_.failStep = failing;
        supervisor_.emplace();
        tStatus2 status;
        supervisor_->initialize(&*settings_, &owner_, status);
        supervisor_->link(map_, status);
        // Drops the calls of the round before, so that each round is compared with its own reserve
        // and release.
        manager_->clearCalls();
        supervisor_->reserve(status);
        EXPECT_EQ(status.getCode(), -50150);
        EXPECT_EQ(manager_->calls(),
                  (tSteps{"reserve AITimingController/0 owner", "release AITimingController/0 owner"}));
        EXPECT_FALSE(held());
        EXPECT_EQ(supervisor_->getTimingControllerPrimitive(), nullptr);
        EXPECT_EQ(controller_.startObserver.load(), nullptr);
        EXPECT_EQ(state(), 20u);
    }
}

// A failed clean-up step must not stop the later ones: the stop observer is still cleared and the
// controller released, and the first error is what the caller gets. Stopping early would leave the
// controller reserved for an owner that has let go of it.
TEST_F(tInputTimingSupervisorTest, UnreserveReleasesAlsoWhenClearingTheObserversFailed) {
    reserved();
    controller_.failStep = "startObserver null 0";
    tStatus2 status;
    supervisor_->unlinkResources(status);
    supervisor_->unreserve(status);
    EXPECT_EQ(status.getCode(), -50150);
    EXPECT_EQ(controller_.steps(), (tSteps{"startObserver null 0", "stopObserver null"}));
    EXPECT_EQ(manager_->calls(), (tSteps{"release AITimingController/0 owner"}));
    EXPECT_FALSE(held());
    EXPECT_EQ(supervisor_->getTimingControllerPrimitive(), nullptr);
    EXPECT_EQ(state(), 20u);
}

TEST_F(tInputTimingSupervisorTest, EveryFailedAllocationOfReserveAndUnreserveLeavesNothingHeld) {
    settings_->config.schedulerSupervisorIndex = kSchedulerKey;
    // Mode 1 makes reserve register a start observer, so the sweep also covers failures around
    // that registration. The lambda adds the check that no observer is left behind.
    settings_->config.schedulerLinkMode = 1;
    everyFailedReserveAllocationReleases(
        [](const auto& controller) { EXPECT_EQ(controller.startObserver.load(), nullptr); });
}

// A settings copy that could not store its text is reported at the class's copy line.
TEST_F(tInputTimingSupervisorTest, ASettingsCopyShortOfMemoryIsReportedAtItsLine) {
    EXPECT_EQ(reportOfASettingsCopyShortOfMemory(), (tReport{-50352, kFile, 120}));
}

// Built without its collaborators (never initialised) it refuses every operation that needs one and
// reaches no one.
TEST_F(tInputTimingSupervisorTest, WithoutItsCollaboratorsEveryOperationNeedingOneIsRefused) {
    // Five commands are listed, and the expected reports are built for the same number; a command
    // added here needs the 5 below raised as well.
    const std::vector<tReport> reports =
        reportsOfAFreshSupervisor({tSupervisor::kGetSampleCount, tSupervisor::kWaitForStart, tSupervisor::kClearFIFO,
                                   tSupervisor::kSetSampleInterval, tSupervisor::kRestart});
    EXPECT_EQ(reports, freshSupervisorReports(5));
}

// A settings change reaches a reserved controller at once and sets whether start is required; a
// refusal by the controller is the user's and leaves the start requirement as it was.
TEST_F(tInputTimingSupervisorTest, NewSettingsReachAReservedControllerAndItsRefusalKeepsTheStartRequirement) {
    using nQXLOWT100::tSupStateTracker;
    reserved();  // direct start by default: start is not required
    // Mode 0 makes an explicit start required, which shows as the start bit in the tracker's
    // flags.
    settings_->config.alternateStartMode = 0;
    tStatus2 status;
    supervisor_->setSettings(&*settings_, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(controller_.steps(), (tSteps{"setSettings"}));
    EXPECT_EQ(controller_.settings.alternateStartMode, 0u);
    EXPECT_TRUE(supervisor_->getTracker().getFlags() & tSupStateTracker::kStartBit);

    controller_.clearSteps();
    controller_.failStep = "setSettings";
    // Mode 1 would clear the start bit again. The supervisor must change it after the controller
    // has accepted the settings; otherwise the tracker would follow mode 1 while the controller
    // still runs with mode 0.
    settings_->config.alternateStartMode = 1;
    tStatus2 refused;
    supervisor_->setSettings(&*settings_, refused);
    EXPECT_EQ(reportOf(refused), (tReport{-50150, "fakeInputTimingController", 1}));
    EXPECT_EQ(controller_.settings.alternateStartMode, 0u);
    EXPECT_TRUE(supervisor_->getTracker().getFlags() & tSupStateTracker::kStartBit);
    controller_.failStep.clear();
}

// Cancel before anything was reserved has no wait to end: clean, and no controller is reached.
TEST_F(tInputTimingSupervisorTest, CancelWithoutAReservedControllerReachesNothing) {
    tStatus2 status;
    supervisor_->initialize(&*settings_, &owner_, status);
    supervisor_->cancel(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(controller_.steps().empty());
}

// A stop or an uncommit the controller refuses runs on the controller once and hands the caller the
// controller's own report; as an undo step it steps the supervisor down all the same.
TEST_F(tInputTimingSupervisorTest, AStopOrUncommitTheControllerRefusesReachesTheCallerAndStillStepsDown) {
    struct tCase {
        std::uint32_t action;
        std::initializer_list<std::uint32_t> ladder;
        const char* step;
        std::uint32_t after;
    };
    // Stop goes from 70 to 60 and uncommit ends at 40, the states a successful call would reach.
    // Staying on the upper rung would make a later way down repeat the refused step.
    for (const tCase& c :
         {tCase{kStop, {kCommit, kArm, kStart}, "stop", 60}, tCase{kUncommit, {kCommit}, "uncommit", 40}}) {
        SCOPED_TRACE(c.step);
        supervisor_.emplace();
        reserved();
        up(c.ladder);
        controller_.failStep = c.step;
        tStatus2 refused;
        supervisor_->control(c.action, nullptr, nullptr, refused);
        EXPECT_EQ(reportOf(refused), (tReport{-50150, "fakeInputTimingController", 1}));
        EXPECT_EQ(controller_.steps(), (tSteps{c.step}));
        EXPECT_EQ(state(), c.after);
        controller_.failStep.clear();
        tStatus2 down;
        // Starts with a clean status and a controller that works again, so a code of 0 shows that
        // the refused step left the supervisor able to come down.
        supervisor_->abort(down);
        supervisor_->unlinkResources(down);
        supervisor_->unreserve(down);
        EXPECT_EQ(down.getCode(), 0);
    }
}

// Unreserve hands on a failed clearing of the stop observer as well, after clearing the start observer.
TEST_F(tInputTimingSupervisorTest, UnreserveHandsOnAFailedClearingOfTheStopObserver) {
    reserved();
    // The start observer is cleared before this step fails, so both steps are logged, and the
    // controller is released despite the error.
    controller_.failStep = "stopObserver null";
    tStatus2 status;
    supervisor_->unlinkResources(status);
    supervisor_->unreserve(status);
    EXPECT_EQ(reportOf(status), (tReport{-50150, "fakeInputTimingController", 1}));
    EXPECT_EQ(controller_.steps(), (tSteps{"startObserver null 0", "stopObserver null"}));
    EXPECT_FALSE(held());
    controller_.failStep.clear();
}

// A result block too short for the flag, or for the count after it: -50150 at the block-end line of
// the block helper, though the wait itself went well.
TEST_F(tInputTimingSupervisorTest, WaitForStartIntoAShortResultBlockIsRefusedAtTheBlockEnd) {
    reserved();
    up({kCommit, kArm, kStart});
    controller_.startSeen = 1;
    // Two bytes cannot take the 4-byte flag. Eight bytes take the flag at 0 to 3 but not the
    // count, which needs bytes 4 to 11. A start must have been seen, so that there is a real count
    // to deliver.
    for (const std::size_t size : {std::size_t{2}, std::size_t{8}}) {
        SCOPED_TRACE(size);
        tPatternBlock in = tPatternBlock::ofU32(5);
        tPatternBlock out(size);
        tStatus2 status;
        supervisor_->control(tSupervisor::kWaitForStart, &in, &out, status);
        EXPECT_EQ(reportOf(status), (tReport{-50150, "qxkavr/tParameterBlockValidateHelper", 61}));
    }
}

// A release the manager refuses at unreserve (the owner no longer holds the controller) reaches the
// caller: the observers are cleared before it, and the supervisor keeps no controller.
TEST_F(tInputTimingSupervisorTest, UnreserveReportsAReleaseTheManagerRefuses) {
    reserved();
    tStatus2 behind;
    // Releases the controller behind the supervisor's back with the same owner, so the
    // supervisor's own release later finds no reservation.
    manager_->release(*identifier_, &owner_, behind);
    ASSERT_EQ(behind.getCode(), 0);
    manager_->clearCalls();
    tStatus2 status;
    supervisor_->unlinkResources(status);
    supervisor_->unreserve(status);
    EXPECT_EQ(reportOf(status), (tReport{nQXVEN100::kNotReservationHolder, "ven/tResourceManager", 144}));
    EXPECT_EQ(controller_.steps(), (tSteps{"startObserver null 0", "stopObserver null"}));
    // The manager logs a refused release with its code after an arrow, which sets it apart from
    // the plain release line expected in the tests above.
    EXPECT_EQ(manager_->calls(),
              (tSteps{"release AITimingController/0 owner -> " + std::to_string(nQXVEN100::kNotReservationHolder)}));
    EXPECT_EQ(supervisor_->getTimingControllerPrimitive(), nullptr);
    EXPECT_EQ(state(), 20u);
}

// The shared supervisor body over a supervisor of the test whose reserve checks and configuration
// only count their calls.
class tCountingTimingSupervisor final
    : public nQXVEXOR100::tTimingControllerSupervisor<tCountingTimingSupervisor,
                                                      nQXVEXOR100::tInputTimingControllerTraits> {
    QX_BROKER_CLASS(tCountingTimingSupervisor, nQXVEXOR100::iInputTimingControllerSupervisor)

public:
    void cancel(tStatus2&) override {}
    void takeSettings(tStatus2&) {}
    // Returns true so that reserve goes on past the check; what stops it afterwards is the missing
    // identifier, not this class.
    bool validForReserve(tStatus2&) {
        ++reserveChecks;
        return true;
    }
    void configureReserved(tPrimitive&, tStatus2&) { ++configurations; }
    static void clearRegistrations(tPrimitive&, tStatus2&) {}
    void runCommand(tPrimitive&, std::uint32_t, nQXVEN100::iControlParameterBlock*,
                    nQXVEN100::iControlParameterBlock*, tStatus2&) {}

    int reserveChecks = 0;
    int configurations = 0;
};

// Reserve under an incoming error returns before its checks: the status stays as it came and the
// state where it was.
TEST(tTimingControllerSupervisorBodyTest, ReserveUnderAnIncomingErrorRunsNoCheck) {
    tCountingTimingSupervisor supervisor;
    tStatus2 failed;
    makeFailed(failed);
    supervisor.reserve(failed);
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    EXPECT_EQ(supervisor.reserveChecks, 0);
    EXPECT_EQ(supervisor.configurations, 0);
    EXPECT_EQ(supervisor.getTimingControllerPrimitive(), nullptr);

    tStatus2 status;
    supervisor.reserve(status);  // no identifier to reserve by: refused after the check
    // The counter was 0 after the failed call, so 1 belongs to this call. Configuration stays at 0
    // because it runs on a reserved controller and none was obtained.
    EXPECT_EQ(supervisor.reserveChecks, 1);
    EXPECT_EQ(supervisor.configurations, 0);
    EXPECT_EQ(status.getCode(), -50004);
}

}  // namespace
}  // namespace qxtest
