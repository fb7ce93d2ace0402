// The watchdog primitive over the real programming strategy on a virtual board: the selector bits of
// setSelector, activateSelector and deactivate, a timer that cannot start while expired, the reset
// sequence of initialize, its refused allocation, the destructor's words, and a watchdog without its
// lock.
#include "watchdog/tWatchdogTest.h"

#include "support/makeFailed.h"
#include "support/tReport.h"

#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/dio/tKDX3WatchdogPrimitive.h"
#include "source/qxkavp/kdx3/dio/tVexorWatchdogProgrammingStrategy.h"

#include <functional>
#include <iterator>
#include <optional>
#include <vector>

namespace qxtest {
namespace {

using namespace nWatchdogOffsets;
using namespace nQXQuarl000::nStatusCode;
using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3WatchdogPrimitive;
using nQXVEXOP100::tVexorWatchdogProgrammingStrategy;

constexpr const char* kPath = "source/qxkavp/kdx3/dio/tKDX3WatchdogPrimitive";

// The handler's face as the watchdog asks it.
struct tExpiry : nQXVEXOP100::iKDX3WatchdogInterruptHandler {
    std::uint32_t isExpired(tStatus2& status) override { return status.isFatal() ? 0 : expired; }
    std::uint32_t expired = 0;
};

class tWatchdogPrimitiveTest : public tWatchdogTest {
protected:
    void SetUp() override {
        tWatchdogTest::SetUp();
        tStatus2 status;
        strategy_.emplace(brd_, do_, triggers_, 4, status);
        watchdog_.emplace(&*strategy_, status);
        ASSERT_EQ(status.code, 0);
        watchdog_->setInterruptHandler(&expiry_);
    }
    void TearDown() override {
        watchdog_.reset();
        strategy_.reset();
        tWatchdogTest::TearDown();
    }

    std::optional<tVexorWatchdogProgrammingStrategy> strategy_;
    std::optional<tKDX3WatchdogPrimitive> watchdog_;  // allocates its lock from the platform
    tExpiry expiry_;
};

// The selector reaches configuration bits 0-2 with bit 8 whenever it is applied: at activation, and by
// setSelector while active; a selector above 7 writes nothing; deactivation clears bit 8, then bit 9.
TEST_F(tWatchdogPrimitiveTest, TheSelectorOperationsWriteTheirConfigurationBits) {
    struct tStep {
        const char* name;
        std::function<void(tKDX3WatchdogPrimitive&, tStatus2&)> act;
        tAccessLog expected;
        std::uint32_t active;
    } const steps[] = {
        {"select 5, inactive", [](auto& w, tStatus2& s) { w.setSelector(5, s); }, {}, 0},
        {"activate",
         [](auto& w, tStatus2& s) { w.activateSelector(s); },
         {wr(kConfiguration, 2, 0x105), R(kBrdFlush, 0)},
         1},
        {"select 9, active", [](auto& w, tStatus2& s) { w.setSelector(9, s); }, {}, 1},
        {"select 3, active",
         [](auto& w, tStatus2& s) { w.setSelector(3, s); },
         {wr(kConfiguration, 2, 0x103), R(kBrdFlush, 0)},
         1},
        {"deactivate",
         [](auto& w, tStatus2& s) { w.deactivate(s); },
         {wr(kConfiguration, 2, 0x003), R(kBrdFlush, 0), R(kBrdFlush, 0)},
         0},
        {"select 7, inactive", [](auto& w, tStatus2& s) { w.setSelector(7, s); }, {}, 0},
        {"activate again",
         [](auto& w, tStatus2& s) { w.activateSelector(s); },
         {wr(kConfiguration, 2, 0x107), R(kBrdFlush, 0)},
         1},
    };
    for (const tStep& step : steps) {
        SCOPED_TRACE(step.name);
        tStatus2 status;
        startLog();
        step.act(*watchdog_, status);
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(log(), step.expected);
        EXPECT_EQ(watchdog_->isSelectorActive(), step.active);
    }
}

// Handed an error, the selector operations keep it and change nothing: not the stored selector (the
// next activation still applies the one chosen before) and not whether it is active.
TEST_F(tWatchdogPrimitiveTest, SelectorOperationsUnderAnIncomingErrorChangeNothing) {
    tStatus2 status;
    watchdog_->setSelector(2, status);
    const std::function<void(tKDX3WatchdogPrimitive&, tStatus2&)> refused[] = {
        [](auto& w, tStatus2& s) { w.setSelector(6, s); },
        [](auto& w, tStatus2& s) { w.activateSelector(s); },
        [](auto& w, tStatus2& s) { w.deactivate(s); },
    };
    for (const std::uint32_t active : {0u, 1u}) {
        SCOPED_TRACE(active);
        for (const auto& operation : refused) {
            tStatus2 failed;
            makeFailed(failed);
            startLog();
            operation(*watchdog_, failed);
            EXPECT_TRUE(log().empty());
            EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
            EXPECT_EQ(watchdog_->isSelectorActive(), active);
        }
        startLog();
        if (active == 0) watchdog_->activateSelector(status);
        else watchdog_->deactivate(status);
        EXPECT_EQ(log(), active == 0 ? (tAccessLog{wr(kConfiguration, 2, 0x102), R(kBrdFlush, 0)})
                                     : (tAccessLog{wr(kConfiguration, 2, 0x002), R(kBrdFlush, 0), R(kBrdFlush, 0)}));
    }
    EXPECT_EQ(status.code, 0);
}

// While expired the timer does not start: setRunning(true) reports -200678 and writes nothing, as does
// setRunning(false) (without the report); without a handler the watchdog cannot tell and reports -50004.
TEST_F(tWatchdogPrimitiveTest, TheTimerDoesNotStartWhileExpired) {
    struct tCase {
        const char* name;
        std::uint32_t expired;
        bool run;
        bool withHandler;
        tAccessLog expected;
        tReport report;
    } const cases[] = {
        {"run",
         0,
         true,
         true,
         {wr(kConfiguration, 2, 0x200), R(kBrdFlush, 0), wr(kControl, 2, tWords::kEnable), R(kBrdFlush, 0)},
         {0, "", 0}},
        {"run while expired", 1, true, true, {}, {kWatchdogExpiredOnLines, kPath, 71}},
        {"stop while expired", 1, false, true, {}, {0, "", 0}},
        {"stop",
         0,
         false,
         true,
         {wr(kConfiguration, 2, 0), R(kBrdFlush, 0), wr(kControl, 2, tWords::kDisable), R(kBrdFlush, 0)},
         {0, "", 0}},
        {"no handler", 0, true, false, {}, {kMissingObject, kPath, 124}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        expiry_.expired = c.expired;
        watchdog_->setInterruptHandler(c.withHandler ? &expiry_ : nullptr);
        tStatus2 status;
        startLog();
        watchdog_->setRunning(c.run, status);
        EXPECT_EQ(log(), c.expected);
        EXPECT_EQ(reportOf(status), c.report);
    }
}

// initialize resets: the timer stopped, the selector bit cleared, the expiration cleared and every line
// given mode 0 and a low safe level; without a handler it reports -50004 and writes nothing.
TEST_F(tWatchdogPrimitiveTest, InitializeRunsTheResetSequence) {
    tStatus2 status;
    watchdog_->setSelector(2, status);
    watchdog_->activateSelector(status);
    watchdog_->setRunning(true, status);
    std::vector<tWatchdogExpirationEntry> states(6, entry(0xFF, 0x0F, 0xF0, 0xF0));
    watchdog_->setExpirationStates(states.data(), 6, status);
    ASSERT_EQ(status.code, 0);

    watchdog_->setInterruptHandler(nullptr);
    startLog();
    watchdog_->initialize(status);
    EXPECT_TRUE(log().empty());
    expectReport(status, kMissingObject, kPath, 243);

    watchdog_->setInterruptHandler(&expiry_);
    tStatus2 clean;
    startLog();
    watchdog_->initialize(clean);
    EXPECT_EQ(clean.code, 0);
    EXPECT_EQ(log(), (tAccessLog{// setRunning(false)
                                 wr(kConfiguration, 2, 0x102), R(kBrdFlush, 0), wr(kControl, 2, tWords::kDisable),
                                 R(kBrdFlush, 0),
                                 // deactivate
                                 wr(kConfiguration, 2, 0x002), R(kBrdFlush, 0), R(kBrdFlush, 0),
                                 // clearExpiration
                                 wr(kControl, 2, tWords::kDisable), wr(kControl, 2, tWords::kClear), R(kBrdFlush, 0),
                                 // zero expiration states
                                 W(kPortModes1, 0), W(kPortModes2, 0), W(kPortSafe, 0), R(kDOFlush, 0),
                                 W(kPFIModes, 0), wr(kPFISafe, 2, 0), R(kTriggersFlush, 0)}));
    EXPECT_EQ(watchdog_->isSelectorActive(), 0u);
}

// The reset's entries come from the platform allocator: without them -50352 and nothing is written.
TEST_F(tWatchdogPrimitiveTest, AResetWithoutItsEntriesReportsAndWritesNothing) {
    tStatus2 status;
    startLog();
    qxbench::failNthAllocation(1);
    watchdog_->reset(1, status);
    qxbench::clearAllocationFaults();
    EXPECT_TRUE(log().empty());
    expectReport(status, kOutOfMemory, kPath, 214);
}

// Destroyed, the watchdog leaves the hardware stopped and cleared: the disable word, then the clear
// word.
TEST_F(tWatchdogPrimitiveTest, TheDestructorWritesDisableThenClear) {
    startLog();
    watchdog_.reset();
    EXPECT_EQ(log(),
              (tAccessLog{wr(kControl, 2, tWords::kDisable), wr(kControl, 2, tWords::kClear), R(kBrdFlush, 0)}));
}

// A watchdog whose lock could not be made reports the failure at construction, and each selector
// operation reports that the lock is missing and writes nothing.
TEST_F(tWatchdogPrimitiveTest, WithoutItsLockTheSelectorOperationsReport) {
    tStatus2 built;
    qxbench::failNthAllocation(1);
    tKDX3WatchdogPrimitive lockless(&*strategy_, built);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(built.code, kOutOfMemory);
    lockless.setInterruptHandler(&expiry_);
    const std::function<void(tStatus2&)> operations[] = {
        [&](tStatus2& s) { lockless.setSelector(1, s); },
        [&](tStatus2& s) { lockless.activateSelector(s); },
        [&](tStatus2& s) { lockless.deactivate(s); },
    };
    for (const auto& operation : operations) {
        tStatus2 status;
        startLog();
        operation(status);
        EXPECT_TRUE(log().empty());
        expectReport(status, kMissingObject, kPath, 152);
    }
    EXPECT_EQ(lockless.isSelectorActive(), 0u);
}

// A selector operation that the strategy calls back into while the watchdog's lock is held finds the
// lock refused (the platform records the second take by one thread): -50150 at the lock line, and the
// inner operation writes nothing; the outer one goes on and is clean.
TEST_F(tWatchdogPrimitiveTest, ASelectorOperationInsideTheLockIsRefused) {
    class tReenteringStrategy : public tVexorWatchdogProgrammingStrategy {
    public:
        using tVexorWatchdogProgrammingStrategy::tVexorWatchdogProgrammingStrategy;
        void applySelector(std::uint32_t selector, tStatus2& status) override {
            if (inner) inner(*inner_);
            tVexorWatchdogProgrammingStrategy::applySelector(selector, status);
        }
        std::function<void(tStatus2&)> inner;
        std::optional<tStatus2> inner_;
    };
    tStatus2 built;
    tReenteringStrategy strategy(brd_, do_, triggers_, 4, built);
    tKDX3WatchdogPrimitive watchdog(&strategy, built);
    ASSERT_EQ(built.code, 0);
    watchdog.setInterruptHandler(&expiry_);
    const std::function<void(tStatus2&)> operations[] = {
        [&](tStatus2& s) { watchdog.setSelector(5, s); },
        [&](tStatus2& s) { watchdog.activateSelector(s); },
        [&](tStatus2& s) { watchdog.deactivate(s); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        SCOPED_TRACE(i);
        strategy.inner_.emplace();
        strategy.inner = operations[i];
        tStatus2 status;
        watchdog.activateSelector(status);
        strategy.inner = nullptr;
        EXPECT_EQ(qxbench::takeFailures().size(), 1u);
        expectReport(*strategy.inner_, kInvalidArgument, kPath, 152);
        EXPECT_EQ(status.code, 0);
    }
}

// Built without a programming strategy: -50004 at construction; then the timer and expiration
// operations do nothing on a clean status, the selector operations report the missing lock, and the
// destructor writes nothing.
TEST_F(tWatchdogPrimitiveTest, WithoutAStrategyNothingReachesTheHardware) {
    tStatus2 built;
    std::optional<tKDX3WatchdogPrimitive> bare;
    bare.emplace(nullptr, built);
    expectReport(built, kMissingObject, kPath, 48);
    bare->setInterruptHandler(&expiry_);
    const nQXVEXOP100::tWatchdogExpirationEntry entry{};
    struct tCase {
        const char* name;
        std::function<void(tKDX3WatchdogPrimitive&, tStatus2&)> act;
        std::uint32_t line;  // 0: no report
    } const cases[] = {
        {"kick", [](auto& w, tStatus2& s) { w.kick(s); }, 0},
        {"setRunning", [](auto& w, tStatus2& s) { w.setRunning(true, s); }, 0},
        {"setTimeout", [](auto& w, tStatus2& s) { w.setTimeout(100, s); }, 0},
        {"setExpirationStates", [&](auto& w, tStatus2& s) { w.setExpirationStates(&entry, 1, s); }, 0},
        {"clearExpiration", [](auto& w, tStatus2& s) { w.clearExpiration(s); }, 0},
        {"reset", [](auto& w, tStatus2& s) { w.reset(1, s); }, 0},
        {"initialize", [](auto& w, tStatus2& s) { w.initialize(s); }, 0},
        {"setSelector", [](auto& w, tStatus2& s) { w.setSelector(1, s); }, 152},
        {"activateSelector", [](auto& w, tStatus2& s) { w.activateSelector(s); }, 152},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        startLog();
        c.act(*bare, status);
        EXPECT_TRUE(log().empty());
        if (c.line == 0) EXPECT_EQ(status.code, 0);
        else expectReport(status, kMissingObject, kPath, c.line);
    }
    startLog();
    bare.reset();
    EXPECT_TRUE(log().empty());
}

// Under an incoming error no operation reaches the hardware or keeps what it was handed: a selector
// set under the error is not the one a later activation applies.
TEST_F(tWatchdogPrimitiveTest, AnIncomingErrorWritesNothingAndKeepsNoSelector) {
    const std::vector<tWatchdogExpirationEntry> zeros(6);
    const std::function<void(tKDX3WatchdogPrimitive&, tStatus2&)> steps[] = {
        [](auto& w, tStatus2& s) { w.setSelector(6, s); },
        [](auto& w, tStatus2& s) { w.activateSelector(s); },
        [](auto& w, tStatus2& s) { w.deactivate(s); },
        [](auto& w, tStatus2& s) { w.setRunning(true, s); },
        [](auto& w, tStatus2& s) { w.setTimeout(99, s); },
        [&zeros](auto& w, tStatus2& s) { w.setExpirationStates(zeros.data(), 6, s); },
        [](auto& w, tStatus2& s) { w.kick(s); },
        [](auto& w, tStatus2& s) { w.clearExpiration(s); },
        [](auto& w, tStatus2& s) { w.reset(1, s); },
        [](auto& w, tStatus2& s) { w.initialize(s); },
        [](auto& w, tStatus2& s) { EXPECT_EQ(w.isExpired(s), 0u); },
    };
    tStatus2 status;
    watchdog_->setSelector(2, status);
    ASSERT_EQ(status.code, 0);
    expiry_.expired = 1;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        tStatus2 status;
        makeFailed(status);
        startLog();
        steps[i](*watchdog_, status);
        EXPECT_TRUE(log().empty());
        EXPECT_EQ(reportOf(status), (tReport{kIncomingError, "test", 1}));
    }
    EXPECT_EQ(watchdog_->isSelectorActive(), 0u);
    expiry_.expired = 0;
    startLog();
    watchdog_->activateSelector(status);
    EXPECT_EQ(log(), (tAccessLog{wr(kConfiguration, 2, 0x102), R(kBrdFlush, 0)}));
    EXPECT_EQ(status.code, 0);
}

}  // namespace
}  // namespace qxtest
