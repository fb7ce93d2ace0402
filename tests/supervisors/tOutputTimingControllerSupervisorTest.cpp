// The output timing controller supervisor over a recording controller in a pool of the test: the
// count and interval commands with their blocks, the rejected commit, the FIFO clear, the scheduler
// action as event callback and listener, the give-back of a failed reserve and of unreserve, and an
// allocation sweep.
#include "source/qxkavr/kdx3/output/tOutputTimingControllerSupervisor.h"

#include "support/fakeOutputFIFO.h"
#include "support/fakeOutputTimingController.h"
#include "support/incomingErrorCalls.h"
#include "support/tPatternBlock.h"
#include "support/tReport.h"
#include "support/tTimingSupervisorTest.h"

#include <optional>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using tSupervisor = nQXVEXOR100::tOutputTimingControllerSupervisor;
using tSteps = std::vector<std::string>;

const char* const kFile = "qxkavr/kdx3/output/tOutputTimingControllerSupervisor";
constexpr std::uint32_t kSchedulerKey = 5;
constexpr std::uint32_t kCommit = 1, kArm = 4100, kStart = 2, kStop = 3, kDisarm = 4101;

struct tOutputTimingSide {
    using tSupervisor = nQXVEXOR100::tOutputTimingControllerSupervisor;
    using tController = tFakeOutputTimingController;
    using tFIFO = tFakeOutputFIFO;
    using tPrimitive = nQXVEXOP100::iOutputTimingControllerPrimitive;
    using tSettings = nQXVEXOR100::tOutputTimingControllerSettings;
    static constexpr std::uint8_t kDeviceByte = 0xA2;
    static constexpr const char* kResource = "AOTiming";
    static constexpr std::uint32_t kSchedulerKey = qxtest::kSchedulerKey;
    static void clear(tController& controller) { controller.clearCalls(); }
};

class tOutputTimingSupervisorTest : public tTimingSupervisorTest<tOutputTimingSide> {
protected:
    void down() {
        tStatus2 status;
        supervisor_->abort(status);
        supervisor_->unlinkResources(status);
        supervisor_->unreserve(status);
        EXPECT_EQ(status.getCode(), 0);
    }
};

TEST_F(tOutputTimingSupervisorTest, UpdateCountsAreZeroUntilAStartAfterTheLastReserveAnd258AddsTheStatusCode) {
    controller_.updateCount = 0x500000005ull;
    auto counts = [&] {
        tPatternBlock withCode(12);
        tPatternBlock plain(8);
        tStatus2 status;
        supervisor_->control(tSupervisor::kGetUpdateCountAndStatus, nullptr, &withCode, status);
        supervisor_->control(tSupervisor::kGetUpdateCount, nullptr, &plain, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(withCode.u32(8), 0u);
        EXPECT_EQ(plain.u64(0), withCode.u64(0));
        return plain.u64(0);
    };
    reserved();
    up({kCommit, kArm});
    EXPECT_EQ(counts(), 0u);
    EXPECT_TRUE(controller_.calls().empty()) << "the count is not read before a start";
    up({kStart, kStop});
    EXPECT_EQ(counts(), 0x500000005ull);
    down();
    tStatus2 status;
    supervisor_->reserve(status);
    EXPECT_EQ(counts(), 0u);

    // The code the status holds after the count was read (here a warning) goes out with it.
    up({kStart});
    tStatus2 warned;
    warned.setCode(200005, "qxtest", "warning", 1);
    tPatternBlock withCode(12);
    supervisor_->control(tSupervisor::kGetUpdateCountAndStatus, nullptr, &withCode, warned);
    EXPECT_EQ(withCode.u64(0), 0x500000005ull);
    EXPECT_EQ(withCode.u32(8), 200005u);
}

// The count-and-status command is code 258 as callers send it; the code after it is no command.
TEST_F(tOutputTimingSupervisorTest, TheCountAndStatusCommandIsCode258) {
    controller_.updateCount = 0x500000005ull;
    reserved();
    up({kCommit, kArm, kStart});
    tPatternBlock withCode(12);
    tStatus2 status;
    supervisor_->control(258, nullptr, &withCode, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(withCode.u64(0), 0x500000005ull);
    EXPECT_EQ(withCode.u32(8), 0u);
    tPatternBlock next(12);
    tStatus2 unknown;
    supervisor_->control(259, nullptr, &next, unknown);
    expectReport(unknown, -50256, kFile, 325);
}

TEST_F(tOutputTimingSupervisorTest, UpdateIntervalIsAppliedOnlyWhileRunningUnlockedAndSucceeding) {
    struct tCase {
        const char* name;
        std::initializer_list<std::uint32_t> ladder;
        std::uint32_t locked;
        const char* failing;
        std::uint32_t applied;
        std::int32_t code;
    };
    const tCase cases[] = {
        {"armed", {kCommit, kArm}, 0, "", 0, 0},
        {"running, locked", {kCommit, kArm, kStart}, 1, "", 0, 0},
        {"running", {kCommit, kArm, kStart}, 0, "", 1, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings_->params.sampleCountLocked = c.locked;
        supervisor_.emplace();
        reserved();
        up(c.ladder);
        tPatternBlock in = tPatternBlock::ofU32(40);
        tPatternBlock out(4);
        tStatus2 status;
        supervisor_->control(tSupervisor::kSetUpdateInterval, &in, &out, status);
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(out.u32(0), c.applied);
        EXPECT_EQ(controller_.calls(), c.applied == 1 ? tSteps{"setUpdateInterval 40"} : tSteps{});
        down();
    }

    // Both blocks must be there before anything is read.
    supervisor_.emplace();
    reserved();
    up({kCommit, kArm, kStart});
    tPatternBlock in = tPatternBlock::ofU32(40);
    tStatus2 status;
    supervisor_->control(tSupervisor::kSetUpdateInterval, &in, nullptr, status);
    expectReport(status, -50004, "qxkavr/tParameterBlockValidateHelper", 30);
    EXPECT_EQ(in.reads, 0u);
    EXPECT_TRUE(controller_.calls().empty());
}

TEST_F(tOutputTimingSupervisorTest, ARejectedCommitIsUndoneAndLeavesTheStateAt40) {
    settings_->params.rejectCommit = 1;
    reserved();
    tStatus2 status;
    supervisor_->control(kCommit, nullptr, nullptr, status);
    expectReport(status, -201025, kFile, 219);
    EXPECT_EQ(controller_.calls(), (tSteps{"commit", "uncommit"}));
    EXPECT_EQ(state(), 40u);
}

TEST_F(tOutputTimingSupervisorTest, ClearFIFOClearsTheControllersFIFOAndWithoutOneIsRefused) {
    tStatus2 none;
    supervisor_->control(tSupervisor::kClearFIFO, nullptr, nullptr, none);
    expectReport(none, -50004, "qxlowt/tAutoController", 30);
    reserved();
    tStatus2 status;
    supervisor_->control(tSupervisor::kClearFIFO, nullptr, nullptr, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(fifo_.calls, (tSteps{"clear"}));
    controller_.fifo = nullptr;
    tStatus2 refused;
    supervisor_->control(tSupervisor::kClearFIFO, nullptr, nullptr, refused);
    expectReport(refused, -50150, kFile, 311);
    tStatus2 unknown;
    supervisor_->control(0x68686F6E, nullptr, nullptr, unknown);
    expectReport(unknown, -50256, kFile, 325);
}

// A settings change reaches a reserved controller at once; the controller's refusal is the user's,
// and the copy taken stays the supervisor's.
TEST_F(tOutputTimingSupervisorTest, NewSettingsReachAReservedControllerAndItsRefusalReachesTheUser) {
    reserved();
    settings_->config.updateInterval = 99;
    tStatus2 status;
    supervisor_->setSettings(&*settings_, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(controller_.calls(), (tSteps{"setSettings"}));
    EXPECT_EQ(controller_.settings.updateInterval, 99u);
    controller_.clearCalls();
    controller_.failStep = "setSettings";
    settings_->config.updateInterval = 7;
    tStatus2 refused;
    supervisor_->setSettings(&*settings_, refused);
    EXPECT_EQ(reportOf(refused), (tReport{-50150, "fakeOutputTimingController", 1}));
    EXPECT_EQ(controller_.settings.updateInterval, 99u);
    EXPECT_EQ(supervisor_->getSettings().config.updateInterval, 7u);
    controller_.failStep.clear();
}

TEST_F(tOutputTimingSupervisorTest, ALinkedActionIsTheEventCallbackAndHearsArmOnlyAfterASuccessfulArm) {
    settings_->config.schedulerSupervisorIndex = kSchedulerKey;
    tStatus2 status;
    bringToLinkedResources(*supervisor_, &*settings_, &owner_, map_, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(controller_.calls(), (tSteps{"setSettings", "setEventCallback"}));
    EXPECT_EQ(controller_.callback.load(), &scheduler_.action);

    up({kCommit});
    controller_.failStep = "arm";
    tStatus2 failed;
    supervisor_->control(kArm, nullptr, nullptr, failed);
    EXPECT_EQ(failed.getCode(), -50150);
    EXPECT_EQ(scheduler_.action.armedCount(), 0u);
    controller_.failStep.clear();
    up({kArm});
    EXPECT_EQ(scheduler_.action.armedCount(), 1u);
    up({kDisarm});
    EXPECT_EQ(scheduler_.action.disarmedCount(), 1u);
    down();
    EXPECT_EQ(controller_.callback.load(), nullptr);
    EXPECT_FALSE(held());

    // Linked without an index: the action is forgotten and the callback cleared at reserve.
    settings_->config.schedulerSupervisorIndex = 0xFFFFFFFF;
    tStatus2 again;
    supervisor_->setSettings(&*settings_, again);
    supervisor_->unlink(again);
    supervisor_->link(map_, again);
    controller_.clearCalls();
    supervisor_->reserve(again);
    EXPECT_EQ(again.getCode(), 0);
    EXPECT_EQ(controller_.calls(), (tSteps{"setSettings", "setEventCallback null"}));
    EXPECT_EQ(supervisor_->getSchedulerAction(), nullptr);
}

// Cancel has nothing to pass on: a running controller gets no call and the state stays at 70.
TEST_F(tOutputTimingSupervisorTest, CancelReachesNothing) {
    reserved();
    up({kCommit, kArm, kStart});
    tStatus2 status;
    supervisor_->cancel(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_TRUE(controller_.calls().empty());
    EXPECT_EQ(state(), 70u);
    down();
}

TEST_F(tOutputTimingSupervisorTest, AFailedReserveGivesBackAllItTook) {
    settings_->config.schedulerSupervisorIndex = kSchedulerKey;
    for (const char* failing : {"setSettings", "setEventCallback"}) {
        SCOPED_TRACE(failing);
        controller_.failStep = failing;
        supervisor_.emplace();
        tStatus2 status;
        supervisor_->initialize(&*settings_, &owner_, status);
        supervisor_->link(map_, status);
        manager_->clearCalls();
        supervisor_->reserve(status);
        EXPECT_EQ(status.getCode(), -50150);
        EXPECT_EQ(manager_->calls(), (tSteps{"reserve AOTiming/0 owner", "release AOTiming/0 owner"}));
        EXPECT_FALSE(held());
        EXPECT_EQ(supervisor_->getTimingControllerPrimitive(), nullptr);
        EXPECT_EQ(controller_.callback.load(), nullptr);
        EXPECT_EQ(state(), 20u);
    }
}

TEST_F(tOutputTimingSupervisorTest, UnreserveReleasesAlsoWhenClearingTheCallbackFailed) {
    reserved();
    controller_.failStep = "setEventCallback null";
    tStatus2 status;
    supervisor_->unlinkResources(status);
    supervisor_->unreserve(status);
    EXPECT_EQ(status.getCode(), -50150);
    EXPECT_EQ(manager_->calls(), (tSteps{"release AOTiming/0 owner"}));
    EXPECT_FALSE(held());
    EXPECT_EQ(supervisor_->getTimingControllerPrimitive(), nullptr);
    EXPECT_EQ(state(), 20u);
}

TEST_F(tOutputTimingSupervisorTest, EveryFailedAllocationOfReserveAndUnreserveLeavesNothingHeld) {
    settings_->config.schedulerSupervisorIndex = kSchedulerKey;
    everyFailedReserveAllocationReleases(
        [](const auto& controller) { EXPECT_EQ(controller.callback.load(), nullptr); });
}

// The count-and-status command without an out block is refused before the count is read.
TEST_F(tOutputTimingSupervisorTest, TheCountAndStatusCommandWithoutAnOutBlockReadsNothing) {
    reserved();
    up({kCommit, kArm, kStart});
    tStatus2 status;
    supervisor_->control(258, nullptr, nullptr, status);
    EXPECT_TRUE(status.isFatal());
    EXPECT_TRUE(controller_.calls().empty());
}

// On a status that already holds an error the undo steps and new settings leave a reserved supervisor
// as it is: the state stays at 40, the controller stays held and linked to the action, its settings
// stay, and no one is called.
TEST_F(tOutputTimingSupervisorTest, AnIncomingErrorLeavesAReservedSupervisorAsItIs) {
    settings_->config.schedulerSupervisorIndex = kSchedulerKey;
    settings_->config.updateInterval = 5;
    reserved();
    ASSERT_EQ(state(), 40u);
    ASSERT_EQ(supervisor_->getSchedulerAction(), &scheduler_.action);
    auto changed = *settings_;
    changed.config.updateInterval = 99;
    expectEachKeepsTheIncomingError(
        {
            {"unlinkResources", [&](tStatus2& s) { supervisor_->unlinkResources(s); }},
            {"unreserve", [&](tStatus2& s) { supervisor_->unreserve(s); }},
            {"unlink", [&](tStatus2& s) { supervisor_->unlink(s); }},
            {"setSettings", [&](tStatus2& s) { supervisor_->setSettings(&changed, s); }},
        },
        [&] {
            EXPECT_EQ(state(), 40u);
            EXPECT_TRUE(held());
            EXPECT_NE(supervisor_->getTimingControllerPrimitive(), nullptr);
            EXPECT_EQ(supervisor_->getSchedulerAction(), &scheduler_.action);
            EXPECT_EQ(supervisor_->getSettings().config.updateInterval, 5u);
            EXPECT_TRUE(controller_.calls().empty());
            EXPECT_TRUE(manager_->calls().empty());
        });
    down();
}

// Settings missing are refused without a location; the copy stays and the controller hears nothing.
TEST_F(tOutputTimingSupervisorTest, MissingSettingsLeaveTheCopy) {
    settings_->config.updateInterval = 5;
    reserved();
    tStatus2 status;
    supervisor_->setSettings(nullptr, status);
    EXPECT_TRUE(status.isFatal());
    EXPECT_EQ(supervisor_->getSettings().config.updateInterval, 5u);
    EXPECT_TRUE(controller_.calls().empty());
    down();
}

// A settings copy that could not store its text is reported at the class's copy line.
TEST_F(tOutputTimingSupervisorTest, ASettingsCopyShortOfMemoryIsReportedAtItsLine) {
    EXPECT_EQ(reportOfASettingsCopyShortOfMemory(), (tReport{-50352, kFile, 120}));
}

// Built without its collaborators (never initialised) it refuses every operation that needs one and
// reaches no one.
TEST_F(tOutputTimingSupervisorTest, WithoutItsCollaboratorsEveryOperationNeedingOneIsRefused) {
    const std::vector<tReport> reports =
        reportsOfAFreshSupervisor({tSupervisor::kSetUpdateInterval, tSupervisor::kGetUpdateCountAndStatus,
                                   tSupervisor::kGetUpdateCount, tSupervisor::kClearFIFO});
    EXPECT_EQ(reports, freshSupervisorReports(4));
}

}  // namespace
}  // namespace qxtest
