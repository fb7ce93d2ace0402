// The analog-output DAC supervisor over recording DACs in pools of the test: the commit and uncommit
// fan-out with its roll-back, the reserve that gives back what it took, the reference-ground commands
// through the first DAC only, the actions that do not take part, cancel and abort, settings changes
// while reserved, and an allocation sweep over reserve and commit.
#include "source/qxkavr/ao/tAO_DACSupervisor.h"
#include "source/qxkavr/settings/tAOImmedTransferSettings.h"

#include "aoSupervisorFixture.h"
#include "support/tAllocationFaultWalk.h"
#include "support/makeFailed.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include <qx/bench/testbench.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tAO_DACSupervisor;

const char* const kFile = "qxkavr/aoRefactor/tAO_DACSupervisor";
constexpr std::uint32_t kCommit = 1, kArm = 4100, kStart = 2, kStop = 3, kDisarm = 4101, kUncommit = 4;

class tDACSupervisorTest : public tLeakCheckedTest {
protected:
    // n DACs in pools, settings over all of them; leftOut: DACs whose pool is not registered.
    void make(std::uint32_t n, const std::vector<std::uint32_t>& leftOut = {}) {
        unwind();
        supervisor_.reset();
        pools_.reset();
        manager_.reset();
        manager_ = std::make_unique<tRecordingResourceManager>();
        dacs_.clear();
        std::vector<nQXVEXOP100::iAO_DACPrimitive*> raw;
        for (std::uint32_t i = 0; i < n; ++i) {
            dacs_.push_back(std::make_unique<tRecordingDAC>(static_cast<int>(i + 1), log_));
            raw.push_back(dacs_.back().get());
        }
        pools_.emplace(*manager_, kDACPool, raw, leftOut);
        settings_.emplace();
        fillDACSettings(*settings_, n);
        supervisor_.emplace();
    }
    // Down the ladder from wherever the test left it, every DAC given back.
    void unwind() {
        if (!supervisor_) return;
        for (auto& dac : dacs_) dac->fails.clear();
        tStatus2 status;
        if (state() >= 50) supervisor_->control(kUncommit, nullptr, nullptr, status);
        if (state() >= 40) supervisor_->unlinkResources(status);
        if (state() >= 30) supervisor_->unreserve(status);
        EXPECT_EQ(reportOf(status), kClean);
    }
    void TearDown() override {
        unwind();
        supervisor_.reset();
        settings_.reset();
        pools_.reset();
        manager_.reset();
        tLeakCheckedTest::TearDown();
    }
    // Initialised, linked, reserved and resources linked (state 40).
    void reserved() {
        tStatus2 status;
        bringToLinkedResources(*supervisor_, &*settings_, &owner_, map_, status);
        ASSERT_EQ(reportOf(status), kClean);
        log_.clear();
        manager_->clearCalls();
    }
    tReport control(std::uint32_t action) {
        tStatus2 status;
        supervisor_->control(action, nullptr, nullptr, status);
        return reportOf(status);
    }
    std::uint32_t state() const { return supervisor_->getState(); }

    tCallLog log_;
    std::vector<std::unique_ptr<tRecordingDAC>> dacs_;
    std::unique_ptr<tRecordingResourceManager> manager_;
    std::optional<tDevicePools<nQXVEXOP100::iAO_DACPrimitive>> pools_;
    std::optional<nQXVEXOR100::tAORefactorDACSettings> settings_;
    tRecordingOwner owner_;
    tSupervisorMap map_;
    std::optional<tAO_DACSupervisor> supervisor_;
};

// Commit stops at the failing DAC and uncommits those before it, last first; uncommit reaches every
// DAC whatever failed, and the caller sees the first DAC error. Neither moves the state on a failure.
TEST_F(tDACSupervisorTest, CommitRollsBackAndUncommitReachesEveryDAC) {
    struct tCase {
        const char* name;
        std::uint32_t dacs;
        std::uint32_t failing;  // DAC number
        const char* operation;
        std::vector<std::uint32_t> before;
        std::uint32_t action;
        tCallLog log;
        std::uint32_t state;
    };
    const tCase cases[] = {
        {"third of four fails commit", 4, 3, "c", {}, kCommit, {"c1", "c2", "c3", "u2", "u1"}, 40},
        {"second of three fails uncommit", 3, 2, "u", {kCommit}, kUncommit, {"u1", "u2", "u3"}, 40},
        {"all commit", 3, 0, "c", {}, kCommit, {"c1", "c2", "c3"}, 50},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.dacs);
        reserved();
        for (std::uint32_t action : c.before) ASSERT_EQ(control(action), kClean);
        log_.clear();
        if (c.failing != 0) dacs_[c.failing - 1]->fails[c.operation] = 1;
        EXPECT_EQ(control(c.action).code, c.failing != 0 ? codeOfDAC(static_cast<int>(c.failing)) : 0);
        EXPECT_EQ(log_, c.log);
        EXPECT_EQ(state(), c.state);
    }
}

TEST_F(tDACSupervisorTest, AReserveThatFailsOnTheSecondDACReleasesTheFirstAndBuildsNothing) {
    make(3, {1});
    tStatus2 status;
    supervisor_->initialize(&*settings_, &owner_, status);
    supervisor_->link(map_, status);
    ASSERT_EQ(status.getCode(), 0);
    supervisor_->reserve(status);
    EXPECT_LT(status.getCode(), 0);
    const auto calls = manager_->calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], "reserve AnalogOutputDAC/0 owner");
    EXPECT_EQ(calls[1].rfind("reserve AnalogOutputDAC/1 owner -> ", 0), 0u) << calls[1];
    EXPECT_EQ(calls[2], "release AnalogOutputDAC/0 owner");
    EXPECT_FALSE(pools_->held(0));
    tStatus2 clean;
    EXPECT_EQ(supervisor_->getMultiDACPrimitive(clean), nullptr);
    EXPECT_EQ(state(), 20u);
    EXPECT_TRUE(log_.empty()) << "no DAC was configured";
}

// A DAC that refuses its configuration fails the reserve, which then keeps nothing: no DAC held, no
// memory taken, no DAC for control to reach (commit finds none).
TEST_F(tDACSupervisorTest, AReserveWhoseConfigurationFailsKeepsNothing) {
    make(2);
    dacs_[1]->fails["cfg"] = 1;
    tStatus2 status;
    supervisor_->initialize(&*settings_, &owner_, status);
    supervisor_->link(map_, status);
    ASSERT_EQ(status.getCode(), 0);
    const std::int64_t live = qxbench::liveAllocations();
    supervisor_->reserve(status);
    EXPECT_EQ(status.getCode(), codeOfDAC(2));
    status.clear();  // its description is memory too
    EXPECT_EQ(qxbench::liveAllocations(), live);
    EXPECT_FALSE(pools_->held(0));
    EXPECT_FALSE(pools_->held(1));
    log_.clear();
    EXPECT_EQ(control(kCommit), (tReport{-50004, kFile, 246}));
    EXPECT_TRUE(log_.empty());
}

// Settings of another class are refused and change nothing; an unreserve entered with an error
// gives no DAC back.
TEST_F(tDACSupervisorTest, OtherSettingsAndAnUnreserveOnAnErrorChangeNothing) {
    make(2);
    reserved();
    nQXVEXOR100::tAOImmedTransferSettings other;
    tStatus2 refused;
    supervisor_->setSettings(&other, refused);
    EXPECT_EQ(reportOf(refused), (tReport{-89000, "", 0}));
    EXPECT_EQ(supervisor_->getSettings().entries().size(), 2u);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    supervisor_->unreserve(failed);
    EXPECT_TRUE(pools_->held(0));
    EXPECT_TRUE(pools_->held(1));
    EXPECT_TRUE(manager_->calls().empty());
    EXPECT_EQ(state(), 40u);
}

// Reserve hands each DAC its entry's configuration in entry order and fills the container so; unreserve
// empties it and gives every DAC back, last first.
TEST_F(tDACSupervisorTest, ReserveConfiguresEveryDACAndFillsTheContainerInEntryOrder) {
    make(3);
    tStatus2 status;
    supervisor_->initialize(&*settings_, &owner_, status);
    supervisor_->link(map_, status);
    supervisor_->reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(log_, (tCallLog{"cfg1 0", "cfg2 1", "cfg3 2"}));
    nQXVEXOP100::tMultiAO_DACPrimitive* multi = supervisor_->getMultiDACPrimitive(status);
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->getCount(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(multi->getDAC(i, status), dacs_[i].get());
    manager_->clearCalls();
    supervisor_->unreserve(status);
    EXPECT_EQ(manager_->calls(),
              (std::vector<std::string>{"release AnalogOutputDAC/2 owner", "release AnalogOutputDAC/1 owner",
                                        "release AnalogOutputDAC/0 owner"}));
    EXPECT_EQ(supervisor_->getMultiDACPrimitive(status), nullptr);
}

TEST_F(tDACSupervisorTest, RefGroundCommandsReachTheFirstDACOnlyAndKeepTheState) {
    make(4);
    reserved();
    for (const auto& [command, flag] :
         {std::pair{tAO_DACSupervisor::kSetRefGround, 1}, {tAO_DACSupervisor::kClearRefGround, 0}}) {
        log_.clear();
        EXPECT_EQ(control(command), kClean);
        EXPECT_EQ(log_, (tCallLog{"rg1 " + std::to_string(flag)}));
        EXPECT_EQ(state(), 40u);
    }
}

TEST_F(tDACSupervisorTest, ActionsThatDoNotTakePartReachNoDAC) {
    make(2);
    reserved();
    ASSERT_EQ(control(kCommit), kClean);
    log_.clear();
    for (std::uint32_t action : {kArm, kStart, kStop, kDisarm, 77u}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(control(action), (tReport{-50256, kFile, 273}));
        EXPECT_EQ(state(), 50u);
    }
    EXPECT_TRUE(log_.empty());
}

// Cancel reaches every reserved DAC, in entry order, and moves nothing; abort from 50 uncommits every
// DAC (the only undo that takes part), also past one that fails, and lands on 40 with that DAC's
// error; from 40 it reaches no DAC.
TEST_F(tDACSupervisorTest, CancelReachesEveryDACAndAbortUncommitsThemAll) {
    make(3);
    tStatus2 idle;
    supervisor_->cancel(idle);
    EXPECT_EQ(reportOf(idle), kClean);
    reserved();
    tStatus2 status;
    supervisor_->cancel(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(log_, (tCallLog{"x1", "x2", "x3"}));
    EXPECT_EQ(state(), 40u);
    ASSERT_EQ(control(kCommit), kClean);
    log_.clear();
    dacs_[1]->fails["u"] = 1;
    supervisor_->abort(status);
    EXPECT_EQ(status.getCode(), codeOfDAC(2));
    EXPECT_EQ(log_, (tCallLog{"u1", "u2", "u3"}));
    EXPECT_EQ(state(), 40u);
    log_.clear();
    tStatus2 again;
    supervisor_->abort(again);
    EXPECT_EQ(reportOf(again), kClean);
    EXPECT_TRUE(log_.empty());
}

// Control needs a reserved first DAC: before reserve, and with settings of no entries, it reports
// -50004 before any scope, so the state stays.
TEST_F(tDACSupervisorTest, ControlWithoutAReservedDACReportsMissingAndKeepsTheState) {
    for (std::uint32_t entries : {2u, 0u}) {
        SCOPED_TRACE(entries);
        make(2);
        fillDACSettings(*settings_, entries);
        tStatus2 status;
        supervisor_->initialize(&*settings_, &owner_, status);
        supervisor_->link(map_, status);
        if (entries == 0) {
            supervisor_->reserve(status);
            supervisor_->linkResources(status);
            EXPECT_EQ(supervisor_->getMultiDACPrimitive(status)->getCount(), 0u);
        }
        ASSERT_EQ(status.getCode(), 0);
        const std::uint32_t before = state();
        for (std::uint32_t action : {kCommit, tAO_DACSupervisor::kSetRefGround}) {
            EXPECT_EQ(control(action), (tReport{-50004, kFile, 246}));
            EXPECT_EQ(state(), before);
        }
    }
}

// While reserved: new configurations reach the reserved DACs at once; settings with another entry
// count, or another pool for an entry, are refused and change nothing, so that unreserve still gives
// back every DAC it holds.
TEST_F(tDACSupervisorTest, SettingsWhileReservedReachTheDACsOrAreRefusedWhole) {
    make(3);
    reserved();
    nQXVEXOR100::tAORefactorDACSettings changed;
    fillDACSettings(changed, 3, 100);
    tStatus2 status;
    supervisor_->setSettings(&changed, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(log_, (tCallLog{"cfg1 100", "cfg2 101", "cfg3 102"}));

    nQXVEXOR100::tAORefactorDACSettings fewer, moved;
    fillDACSettings(fewer, 2, 200);
    fillDACSettings(moved, 3, 300);
    moved.entries()[1].identifier = aoIdentifier(kDACPool, 7);
    for (nQXVEXOR100::tAORefactorDACSettings* refused : {&fewer, &moved}) {
        log_.clear();
        tStatus2 local;
        supervisor_->setSettings(refused, local);
        expectReport(local, -50150, kFile, 120);
        EXPECT_TRUE(log_.empty());
        EXPECT_EQ(supervisor_->getSettings().entries().size(), 3u);
        EXPECT_EQ(supervisor_->getSettings().entries()[0].config.dacValue0, 100u);
    }
    manager_->clearCalls();
    supervisor_->unlinkResources(status);
    supervisor_->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(manager_->calls().size(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_FALSE(pools_->held(i)) << i;
}

// A settings change that runs out of memory changes nothing: the reservers stay on the identifiers
// of the settings in force (not on the entries of a copy that was freed), so that the next reserve
// takes exactly the DACs of those settings.
TEST_F(tDACSupervisorTest, ASettingsChangeShortOfMemoryLeavesTheReserversOnTheSettingsInForce) {
    make(3);
    tStatus2 status;
    supervisor_->initialize(&*settings_, &owner_, status);
    supervisor_->link(map_, status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXVEXOR100::tAORefactorDACSettings more;
    fillDACSettings(more, 9, 100);
    tAllocationFaultWalk walk;
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        tStatus2 change;
        supervisor_->setSettings(&more, change);
        if (!walk.struck()) break;
        EXPECT_EQ(change.getCode(), -50352);
        EXPECT_EQ(supervisor_->getSettings().entries().size(), 3u);
        manager_->clearCalls();
        tStatus2 local;
        supervisor_->reserve(local);
        supervisor_->unreserve(local);
        EXPECT_EQ(reportOf(local), kClean);
        EXPECT_EQ(manager_->calls(),
                  (std::vector<std::string>{"reserve AnalogOutputDAC/0 owner", "reserve AnalogOutputDAC/1 owner",
                                            "reserve AnalogOutputDAC/2 owner", "release AnalogOutputDAC/2 owner",
                                            "release AnalogOutputDAC/1 owner", "release AnalogOutputDAC/0 owner"}));
    }
    EXPECT_GT(walk.failures(), 0u) << "the change allocates";
}

// Every allocation of initialize, reserve and commit fails once: -50352, nothing held, nothing leaked.
// The supervisor's own arrays (the reservers' and the DAC container) report at its array line.
TEST_F(tDACSupervisorTest, AllocationFailuresInTheBuildUpLeaveNothingHeld) {
    make(3);
    std::vector<tReport> reports;
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        supervisor_.emplace();
        tStatus2 status;
        bringToLinkedResources(*supervisor_, &*settings_, &owner_, map_, status);
        supervisor_->control(kCommit, nullptr, nullptr, status);
        if (!walk.struck()) {
            EXPECT_EQ(reportOf(status), kClean);
            tStatus2 end;
            supervisor_->control(kUncommit, nullptr, nullptr, end);
            supervisor_->unlinkResources(end);
            supervisor_->unreserve(end);
            break;
        }
        EXPECT_EQ(status.getCode(), -50352);
        reports.push_back(reportOf(status));
        tStatus2 end;
        if (state() >= 30) {
            supervisor_->unlinkResources(end);
            supervisor_->unreserve(end);
        }
        for (std::uint32_t i = 0; i < 3; ++i) EXPECT_FALSE(pools_->held(i)) << i;
    }
    supervisor_.reset();
    EXPECT_NE(std::find(reports.begin(), reports.end(), tReport{-50352, kFile, 87}), reports.end());
}

// A second reserve is refused by the pools; the DACs, the container and the ladder stay as the first
// reserve left them, and nothing is built twice (the leak check at the end sees every object freed).
TEST_F(tDACSupervisorTest, ASecondReserveIsRefusedAndKeepsTheFirstReservationWhole) {
    make(3);
    reserved();
    tStatus2 status;
    nQXVEXOP100::tMultiAO_DACPrimitive* const multi = supervisor_->getMultiDACPrimitive(status);
    ASSERT_NE(multi, nullptr);
    supervisor_->reserve(status);
    EXPECT_EQ(status.getCode(), -50103);
    EXPECT_EQ(state(), 40u);
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_TRUE(pools_->held(i)) << i;
    tStatus2 clean;
    ASSERT_EQ(supervisor_->getMultiDACPrimitive(clean), multi);
    ASSERT_EQ(multi->getCount(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(multi->getDAC(i, clean), dacs_[i].get());
    log_.clear();
    EXPECT_EQ(control(kCommit), kClean);
    EXPECT_EQ(log_, (tCallLog{"c1", "c2", "c3"}));
}

// Cancel between link and reserve: the entries are known but hold no DAC yet, so it reaches none.
TEST_F(tDACSupervisorTest, CancelBeforeTheReserveReachesNoDAC) {
    make(3);
    tStatus2 status;
    supervisor_->initialize(&*settings_, &owner_, status);
    supervisor_->link(map_, status);
    ASSERT_EQ(reportOf(status), kClean);
    log_.clear();
    supervisor_->cancel(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(state(), 20u);
}

// The entry reservers' collection is made anew each time: collected twice without a forget in
// between, the list holds each entry's primitive once, in entry order (none reserved: all null).
TEST(tDACEntryReservers, ACollectionAgainReplacesTheListBeforeIt) {
    using tReservers = tAO_DACSupervisor::tReservers;
    const tReservers::tReports reports{nQXQuarl000::tReportSource("qxtest/entryReservers"), 1, 2};
    nQXVEXOR100::tAORefactorDACSettings settings;
    fillDACSettings(settings, 2);
    tReservers reservers;
    tStatus2 status;
    reservers.apply(settings, nullptr, false, reports, status);
    ASSERT_EQ(reportOf(status), kClean);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        reservers.configureAndCollect(reports, status);
        EXPECT_EQ(reportOf(status), kClean);
        ASSERT_EQ(reservers.primitiveCount(), 2u);
        for (std::uint32_t i = 0; i < 2; ++i) EXPECT_EQ(reservers.primitives()[i], reservers.primitiveAt(i));
    }
    reservers.forget();
    EXPECT_EQ(reservers.primitiveCount(), 0u);
}

// An apply handed an error copies nothing into the spare settings: no allocation is held for the
// entries, no reserver is made and the error stays as it came.
TEST(tDACEntryReservers, AnApplyUnderAnIncomingErrorTakesNoCopyOfTheSettings) {
    using tReservers = tAO_DACSupervisor::tReservers;
    const tReservers::tReports reports{nQXQuarl000::tReportSource("qxtest/entryReservers"), 1, 2};
    nQXVEXOR100::tAORefactorDACSettings settings;
    fillDACSettings(settings, 2);
    tReservers reservers;
    tStatus2 status;
    makeFailed(status);
    const std::int64_t live = qxbench::liveAllocations();
    reservers.apply(settings, nullptr, false, reports, status);
    EXPECT_EQ(qxbench::liveAllocations(), live) << "the spare copy holds the entries";
    EXPECT_EQ(reservers.count(), 0u);
    EXPECT_EQ(reservers.settings().entries().size(), 0u);
    EXPECT_EQ(reportOf(status), (tReport{kIncomingError, "test", 1}));
}

// Reserved but not yet resource-linked (state 30) counts as reserved like every rung above it: a
// settings change reaches the DACs at once or, with another entry count, is refused whole, and a
// second reserve is left to the pools, which refuse it with the reservation kept whole.
TEST_F(tDACSupervisorTest, AtTheReservedRungSettingsReachTheDACsAndASecondReserveIsRefused) {
    make(3);
    tStatus2 status;
    supervisor_->initialize(&*settings_, &owner_, status);
    supervisor_->link(map_, status);
    supervisor_->reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(state(), 30u);
    log_.clear();

    nQXVEXOR100::tAORefactorDACSettings changed, fewer;
    fillDACSettings(changed, 3, 100);
    fillDACSettings(fewer, 2, 200);
    supervisor_->setSettings(&changed, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(log_, (tCallLog{"cfg1 100", "cfg2 101", "cfg3 102"}));
    log_.clear();
    tStatus2 refused;
    supervisor_->setSettings(&fewer, refused);
    expectReport(refused, -50150, kFile, 120);
    EXPECT_EQ(supervisor_->getSettings().entries().size(), 3u);

    tStatus2 again;
    supervisor_->reserve(again);
    EXPECT_EQ(again.getCode(), -50103);
    EXPECT_EQ(state(), 30u);
    EXPECT_TRUE(log_.empty());
    for (std::uint32_t i = 0; i < 3; ++i) EXPECT_TRUE(pools_->held(i)) << i;
}

}  // namespace
}  // namespace qxtest
