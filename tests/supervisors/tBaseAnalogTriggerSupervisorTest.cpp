// The analog trigger supervisor over a recording trigger in the device's "AnalogTrigger" pool: its
// own state word (program 5, reset 4 whatever it reports, arm keeps 5), the six settings values in
// the trigger's word order, reservations that keep nothing without a trigger, and a programmed
// trigger unprogrammed at abort and before it is released.
#include "source/qxkavr/tBaseAnalogTriggerSupervisor.h"

#include "support/tAllocationFaultWalk.h"
#include "support/tEmptyHandedManager.h"
#include "support/tFrameworkSide.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"
#include "support/tSupervisorPools.h"

#include <optional>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tAnalogTriggerSettings;
using nQXVEXOR100::tBaseAnalogTriggerSupervisor;
using tCalls = std::vector<std::string>;

constexpr const char* kOwn = "qxkavr/tBaseAnalogTriggerSupervisor";

// Logs "program", "reset", "arm", "unprogram"; fails the one it is told to with -7002.
class tRecordingTrigger : public nQXVEXOP100::tBaseAnalogTriggerPrimitive {
public:
    void program(tStatus2& status) override { record("program", status); }
    void reset(tStatus2& status) override { record("reset", status); }
    void arm(tStatus2& status) override { record("arm", status); }
    void unprogram(tStatus2& status) override { record("unprogram", status); }

    std::vector<std::uint32_t> words() const {
        return {sourceType, condition, levelA, levelB, sourceChannel, sixthWord};
    }
    tCalls log;
    std::string failing;

private:
    void record(const char* name, tStatus2& status) {
        if (status.isFatal()) return;
        log.push_back(name);
        if (failing == name) status.setCode(-7002, "qxtest", "trigger", 1);
    }
};

struct tOtherPrimitive {};

class tAnalogTriggerSupervisor : public tLeakCheckedTest {
protected:
    using tPool = tBaseAnalogTriggerSupervisor::tPool;

    void SetUp() override {
        tLeakCheckedTest::SetUp();
        pools_.emplace();
        pools_->add("AnalogTrigger", 0, &pool_);
        pools_->add("AnalogTrigger", 1, &otherClass_);
        pools_->add("AnalogTrigger", 2, &empty_);
    }
    void TearDown() override {
        pools_.reset();
        tLeakCheckedTest::TearDown();
    }
    static tAnalogTriggerSettings settingsOf(std::uint32_t number) {
        tAnalogTriggerSettings settings;
        settings.source = 1;
        settings.condition = 3;
        settings.level1 = 0x111;
        settings.level2 = 0x222;
        settings.value5 = 55;
        settings.channel = 6;
        settings.triggerIdentifier = tSupervisorPools::identifier("AnalogTrigger", number);
        return settings;
    }
    // Initialized on the pool number, linked, reserved and resources linked.
    void bringUp(tBaseAnalogTriggerSupervisor& supervisor, std::uint32_t number = 0) {
        tAnalogTriggerSettings settings = settingsOf(number);
        tStatus2 status;
        supervisor.initialize(&settings, &owner_, status);
        supervisor.link(map_, status);
        supervisor.reserve(status);
        supervisor.linkResources(status);
        ASSERT_EQ(reportOf(status), kClean);
        pools_->manager.clearCalls();
    }
    tCalls calls() const { return pools_->manager.calls(); }

    tRecordingTrigger trigger_;
    tOtherPrimitive other_;
    tPool pool_{&trigger_};
    nQXVEXOR100::tSingularResourcePool<tOtherPrimitive*> otherClass_{&other_};
    tPool empty_{nullptr};
    std::optional<tSupervisorPools> pools_;
    tRecordingOwner owner_;
    tSupervisorMap map_;
};

// Reserve hands the trigger the six values, the channel from the value streamed sixth and the
// sixth word from the value streamed fifth, and marks it as needing programming; a settings change
// while reserved does so at once, before reserve it touches no trigger.
TEST_F(tAnalogTriggerSupervisor, ReserveAndEverySettingsChangeCopyTheSixValuesInTheTriggersOrder) {
    tBaseAnalogTriggerSupervisor supervisor;
    tAnalogTriggerSettings settings = settingsOf(0);
    tStatus2 status;
    supervisor.initialize(&settings, &owner_, status);
    settings.level1 = 0x999;
    supervisor.setSettings(&settings, status);
    EXPECT_EQ(trigger_.words(), (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(trigger_.state.isState5());

    supervisor.link(map_, status);
    supervisor.reserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(supervisor.getState(), 3);
    EXPECT_EQ(trigger_.words(), (std::vector<std::uint32_t>{1, 3, 0x999, 0x222, 6, 55}));
    EXPECT_TRUE(trigger_.state.isState1());

    trigger_.state.setState2();
    settings.level2 = 0x777;
    settings.channel = 9;
    supervisor.setSettings(&settings, status);
    EXPECT_EQ(trigger_.words(), (std::vector<std::uint32_t>{1, 3, 0x999, 0x777, 9, 55}));
    EXPECT_TRUE(trigger_.state.isState1());
    EXPECT_EQ(trigger_.log, tCalls{});
    supervisor.unreserve(status);
}

// An initialize entered with an error keeps the owner it had: the reserve after it is the owner's.
TEST_F(tAnalogTriggerSupervisor, AnInitializeEnteredWithAnErrorKeepsTheOwner) {
    tBaseAnalogTriggerSupervisor supervisor;
    tAnalogTriggerSettings settings = settingsOf(0);
    tStatus2 status;
    supervisor.initialize(&settings, &owner_, status);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    supervisor.initialize(&settings, nullptr, failed);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
    pools_->manager.clearCalls();
    supervisor.link(map_, status);
    supervisor.reserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(calls(), (tCalls{"reserve AnalogTrigger/0 owner"}));
    supervisor.unreserve(status);
}

// Control and abort on a reserved trigger: the calls reaching it and the state after each step.
TEST_F(tAnalogTriggerSupervisor, ControlProgramsResetsAndArmsAndAbortUnprogramsFromFive) {
    struct tStep {
        const char* what;
        std::uint32_t code;  // 0: abort
        const char* failing;
        std::int32_t rc;
        const char* file;
        std::uint32_t line;
        tCalls log;
        std::int32_t state;
    };
    const std::vector<tStep> steps = {
        {"abort at 4 calls nothing", 0, "", 0, "", 0, {}, 4},
        {"a failed program stays at 4", 1, "program", -7002, "trigger", 1, {"program"}, 4},
        {"program", 1, "", 0, "", 0, {"program"}, 5},
        {"arm keeps 5", 4100, "", 0, "", 0, {"arm"}, 5},
        {"a failed arm keeps 5", 4100, "arm", -7002, "trigger", 1, {"arm"}, 5},
        {"disarm is refused", 4101, "", -50256, kOwn, 214, {}, 5},
        {"start is refused", 2, "", -50256, kOwn, 214, {}, 5},
        {"stop is refused", 3, "", -50256, kOwn, 214, {}, 5},
        {"a failed reset still lands on 4", 4, "reset", -7002, "trigger", 1, {"reset"}, 4},
        {"program again", 1, "", 0, "", 0, {"program"}, 5},
        {"abort at 5 unprograms", 0, "", 0, "", 0, {"unprogram"}, 4},
    };
    tBaseAnalogTriggerSupervisor supervisor;
    bringUp(supervisor);
    for (const tStep& s : steps) {
        SCOPED_TRACE(s.what);
        trigger_.log.clear();
        trigger_.failing = s.failing;
        tStatus2 status;
        if (s.code == 0) supervisor.abort(status);
        else supervisor.control(s.code, nullptr, nullptr, status);
        EXPECT_EQ(reportOf(status), (tReport{s.rc, s.file, s.line}));
        EXPECT_EQ(trigger_.log, s.log);
        EXPECT_EQ(supervisor.getState(), s.state);
    }
    tStatus2 status;
    supervisor.unreserve(status);
}

// Cancel has nothing to pass on: a programmed trigger gets no call and the state stays at 5.
TEST_F(tAnalogTriggerSupervisor, CancelReachesNothing) {
    tBaseAnalogTriggerSupervisor supervisor;
    bringUp(supervisor);
    tStatus2 status;
    supervisor.control(1, nullptr, nullptr, status);
    ASSERT_EQ(supervisor.getState(), 5);
    trigger_.log.clear();
    supervisor.cancel(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(trigger_.log, tCalls{});
    EXPECT_EQ(supervisor.getState(), 5);
    supervisor.abort(status);
    supervisor.unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// Unreserve from 5 unprograms before it releases, also entered with an error and when the
// unprogram fails; from 4 it releases without unprogramming. Either way: state 2, no trigger.
TEST_F(tAnalogTriggerSupervisor, UnreserveFromFiveUnprogramsFirst) {
    struct tCase {
        const char* what;
        bool program;
        bool errorIn;
        const char* failing;
        std::int32_t code;
        tCalls log;
    };
    const std::vector<tCase> cases = {
        {"from 5", true, false, "", 0, {"program", "unprogram"}},
        {"from 5 with an error in", true, true, "", -7001, {"program", "unprogram"}},
        {"from 5, the unprogram fails", true, false, "unprogram", -7002, {"program", "unprogram"}},
        {"from 4", false, false, "", 0, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tBaseAnalogTriggerSupervisor supervisor;
        bringUp(supervisor);
        trigger_.log.clear();
        tStatus2 status;
        if (c.program) supervisor.control(1, nullptr, nullptr, status);
        trigger_.failing = c.failing;
        if (c.errorIn) status.setCode(-7001, "qxtest", "caller", 1);
        supervisor.unreserve(status);
        trigger_.failing.clear();
        EXPECT_EQ(status.getCode(), c.code);
        EXPECT_EQ(trigger_.log, c.log);
        EXPECT_EQ(supervisor.getState(), 2);
        EXPECT_EQ(supervisor.getPrimitive(), nullptr);
        EXPECT_EQ(calls(), (tCalls{"release AnalogTrigger/0 owner"}));
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
        pools_->manager.clearCalls();
    }
}

// A reservation that yields no trigger is given back at once and leaves the state at 2; control
// then reports -50004 and unreserve calls no manager. A manager that gives no pool and no error
// reserved nothing, so nothing is given back.
TEST_F(tAnalogTriggerSupervisor, AReservationWithoutATriggerKeepsNothing) {
    struct tCase {
        const char* what;
        std::uint32_t number;
        std::int32_t rc;
        const char* file;
        std::uint32_t line;
        tCalls calls;
        bool emptyHanded = false;
    };
    const std::vector<tCase> cases = {
        {"a pool of another class",
         1,
         -89000,
         "",
         0,
         {"reserve AnalogTrigger/1 owner", "release AnalogTrigger/1 owner"}},
        {"a pool without a trigger",
         2,
         -1,
         kOwn,
         140,
         {"reserve AnalogTrigger/2 owner", "release AnalogTrigger/2 owner"}},
        {"a manager that gives no pool and no error", 0, -50004, kOwn, 130, {}, true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tBaseAnalogTriggerSupervisor supervisor;
        tAnalogTriggerSettings settings = settingsOf(c.number);
        tStatus2 status;
        supervisor.initialize(&settings, &owner_, status);
        supervisor.link(map_, status);
        pools_->manager.clearCalls();
        tEmptyHandedManager emptyHanded;
        if (c.emptyHanded) qxbench::setResourceManager(&emptyHanded);
        supervisor.reserve(status);
        if (c.emptyHanded) qxbench::setResourceManager(&pools_->manager);
        EXPECT_EQ(emptyHanded.releases, 0u);
        EXPECT_EQ(reportOf(status), (tReport{c.rc, c.file, c.line}));
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(supervisor.getState(), 2);
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
        tStatus2 control;
        supervisor.control(1, nullptr, nullptr, control);
        EXPECT_EQ(reportOf(control), (tReport{-50004, kOwn, 167}));
        pools_->manager.clearCalls();
        tStatus2 teardown;
        supervisor.unreserve(teardown);
        EXPECT_EQ(calls(), tCalls{});
    }
}

// The backward steps land whatever the status; settings of another class change nothing.
TEST_F(tAnalogTriggerSupervisor, BackwardStepsLandWhateverTheStatus) {
    tBaseAnalogTriggerSupervisor supervisor;
    bringUp(supervisor);
    tStatus2 status;
    status.setCode(-7001, "qxtest", "caller", 1);
    supervisor.linkResources(status);
    EXPECT_EQ(supervisor.getState(), 4);
    supervisor.unlinkResources(status);
    EXPECT_EQ(supervisor.getState(), 3);
    supervisor.unreserve(status);
    EXPECT_EQ(supervisor.getState(), 2);
    supervisor.link(map_, status);
    EXPECT_EQ(supervisor.getState(), 2);
    supervisor.unlink(status);
    EXPECT_EQ(supervisor.getState(), 1);

    tStatus2 refused;
    supervisor.setSettings(nullptr, refused);
    EXPECT_EQ(reportOf(refused), (tReport{-89000, "", 0}));
    EXPECT_EQ(supervisor.getIdentifier().getNumber(), 0u);
}

// Every allocation of initialize, reserve and commit fails once: the out-of-memory code, and the
// tear-down leaves no reservation and nothing live. The first is initialize's settings copy, at the
// copy line.
TEST_F(tAnalogTriggerSupervisor, AFailedAllocationLeavesNoReservationAndNothingLive) {
    tAnalogTriggerSettings settings = settingsOf(0);
    const std::int64_t live = qxbench::liveAllocations();
    std::vector<tReport> reports;
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        {
            tStatus2 status;
            tBaseAnalogTriggerSupervisor supervisor;
            supervisor.initialize(&settings, &owner_, status);
            supervisor.link(map_, status);
            supervisor.reserve(status);
            supervisor.linkResources(status);
            supervisor.control(1, nullptr, nullptr, status);
            const bool struck = walk.struck();
            tStatus2 teardown;
            supervisor.control(4, nullptr, nullptr, teardown);
            supervisor.unlinkResources(teardown);
            supervisor.unreserve(teardown);
            supervisor.unlink(teardown);
            EXPECT_EQ(qxbench::resourceReservations(), 0u);
            if (!struck) {
                EXPECT_EQ(reportOf(status), kClean);
                break;
            }
            EXPECT_EQ(status.getCode(), -50352);
            reports.push_back(reportOf(status));
        }
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), (tReport{-50352, kOwn, 96}));
}

// Settings given on an error status change nothing: the error stays (null settings do not replace
// it), the trigger keeps its words, and unreserve gives back the pool the trigger came from.
TEST_F(tAnalogTriggerSupervisor, SettingsGivenOnAnErrorChangeNothing) {
    tBaseAnalogTriggerSupervisor supervisor;
    bringUp(supervisor);
    trigger_.state.setState2();
    tAnalogTriggerSettings other = settingsOf(1);
    other.level1 = 0x999;
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    supervisor.setSettings(&other, failed);
    supervisor.setSettings(nullptr, failed);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
    EXPECT_EQ(supervisor.getSettings().level1, 0x111u);
    EXPECT_EQ(supervisor.getIdentifier().getNumber(), 0u);
    EXPECT_EQ(trigger_.words(), (std::vector<std::uint32_t>{1, 3, 0x111, 0x222, 6, 55}));
    EXPECT_TRUE(trigger_.state.isState2());
    tStatus2 status;
    supervisor.unreserve(status);
    EXPECT_EQ(calls(), (tCalls{"release AnalogTrigger/0 owner"}));
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
}

}  // namespace
}  // namespace qxtest
