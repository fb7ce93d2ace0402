// Building and tearing down the helper: what construction reads and writes, what the destructor
// undoes, a bridge that reports more ports than the registers cover, and every allocation of the
// build-up and of a window failed in turn.
#include "tConfigPortHelperTest.h"

#include "qxkdx3/rebootDREVOK.h"
#include "qxkdx3/tDrevokConfigPortSPI.gen.h"

#include "support/tAllocationFaultWalk.h"

#include <qx/bench/trace.h>

#include <functional>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

class tLifecycleTest : public tConfigPortHelperTest {
protected:
    static tAccessLog writesOf(const tAccessLog& log) {
        tAccessLog writes;
        for (const tRegisterAccess& a : log)
            if (a.kind == qxbench::tAccess::kWrite) writes.push_back(a);
        return writes;
    }
};

// The maps take the bridge's values as their first shadows: the only writes are the memory targets.
TEST_F(tLifecycleTest, ConstructionSavesPort0AndWritesOnlyTheMemoryTargets) {
    startLog();
    auto helper = buildClean();
    const tAccessLog log = takeLog();
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ((tAccessLog(log.begin(), log.begin() + 4)),
              (tAccessLog{R(0x580, 0x19044408), R(0x584, 0x80180808), R(0x588, 8), R(0x58C, 0x30006)}));
    EXPECT_EQ(writesOf(log), (tAccessLog{W(0xE0, 0), W(0xE4, 0), W(0xE8, 0), W(0xEC, 0)}));
    EXPECT_EQ(helper->getPortCount(), 4u);
}

TEST_F(tLifecycleTest, TheDestructorRemovesEveryWindowAndRestoresPort0) {
    rebuildBoard(allCapable());
    auto helper = buildClean();
    tStatus2 status;
    nQXKDX3100::tDrevokConfigPortSPI* spi = helper->reserveSPIPort(0, 0, status);
    ASSERT_NE(spi, nullptr);
    spi->BusSettingsRegister.setRegister(0x01020304, &status);
    spi->ReadModeRegister.setRegister(0x05060708, &status);
    spi->WriteModeRegister.setRegister(0x090A0B0C, &status);
    spi->PrefixRegister.setRegister(0x000D000E, &status);
    for (auto* r : spi->reg) r->flush(&status, false);
    ASSERT_NE(helper->mapPortMemory(0, 0x100, status, 0), nullptr);
    ASSERT_NE(helper->reserveSPIPort(2, 0, status), nullptr);
    ASSERT_NE(helper->mapPortMemory(2, 0x1000, status, 0), nullptr);
    helper->setPortMemoryTarget(2, 0x4000, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(bar().peek32(0x580), 0x01020304u);

    startLog();
    helper.reset();
    EXPECT_EQ(writesOf(takeLog()), (tAccessLog{W(0xE8, 0), W(0xC8, 0), W(0xE0, 0), W(0xC0, 0), W(0x580, 0x19044408),
                                               W(0x584, 0x80180808), W(0x588, 8), W(0x58C, 0x30006)}));
    EXPECT_FALSE(ports().windowEnabled(0));
    EXPECT_FALSE(ports().windowEnabled(2));
}

// Without the bridge's registers nothing is followed: -50004, no access, and a helper so built serves
// no port.
TEST_F(tLifecycleTest, NullCollaboratorsAreReportedAndNothingIsTouched) {
    const std::uint64_t barBase = reinterpret_cast<std::uintptr_t>(bar().base());
    const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow noBase{nullptr, kBarSize};
    void* const nullBase = nullptr;
    const auto helperWith = [&](std::uint64_t base, const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* window) {
        return [=](tStatus2& status) {
            tHelper helper(base, window, kRegionStart, kRegionEnd, status);
            EXPECT_EQ(helper.getPortCount(), 0u);
            tStatus2 refused;
            EXPECT_EQ(helper.reserveSPIPort(0, 0, refused), nullptr);
            EXPECT_EQ(refused.getCode(), -50150);
        };
    };
    const tReport waitReport{-50004, "qxkdx3/rebootDREVOK", 340};
    struct tCase {
        const char* name;
        std::function<void(tStatus2&)> call;
        tReport report;
    };
    const tCase cases[] = {
        {"a helper without a bridge window", helperWith(barBase, nullptr), helperReport(-50004, 120)},
        {"a helper over a window without base", helperWith(barBase, &noBase), helperReport(-50004, 120)},
        {"a helper without a BAR base", helperWith(0, &board_->window), helperReport(-50004, 120)},
        {"waiting without the base's variable", [](tStatus2& s) { nQXKDX3100::waitConfigAccessIdle(nullptr, s); },
         waitReport},
        {"waiting on a null base", [&](tStatus2& s) { nQXKDX3100::waitConfigAccessIdle(&nullBase, s); }, waitReport},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        startLog();
        tStatus2 status;
        c.call(status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(takeLog(), tAccessLog{});
        EXPECT_TRUE(qxbench::takeFailures().empty());
    }
}

TEST_F(tLifecycleTest, AnIncomingErrorBuildsNothingAndTheDestructorThenTouchesNothing) {
    tStatus2 status;
    makeFailed(status);
    startLog();
    nQXKDX3100::tConfigPortHelper helper(reinterpret_cast<std::uintptr_t>(bar().base()), &board_->window,
                                         kRegionStart, kRegionEnd, status);
    EXPECT_EQ(status.getCode(), kIncomingError);
    EXPECT_EQ(helper.getPortCount(), 0u);
    helper.~tConfigPortHelper();
    EXPECT_EQ(takeLog(), tAccessLog{});
    ::new (&helper) nQXKDX3100::tConfigPortHelper(reinterpret_cast<std::uintptr_t>(bar().base()), &board_->window,
                                                  kRegionStart, kRegionEnd, status);
}

// The block's registers and the window and target registers cover eight ports: 0xC0 + 4 * 8 is the
// first target register.
TEST_F(tLifecycleTest, ABridgeReportingMoreThanEightPortsIsServedWithEight) {
    rebuildBoard(allCapable(12));
    qxbench::resetLibraryTrace();
    startLog();
    auto helper = buildClean();
    const tAccessLog writes = writesOf(takeLog());
    ASSERT_EQ(writes.size(), 8u);
    for (std::uint32_t p = 0; p < 8; ++p) EXPECT_EQ(writes[p], W(0xE0 + 4 * p, 0));
    EXPECT_EQ(helper->getPortCount(), 8u);
    const auto lines = qxbench::takeLibraryTraceLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].file, "qxkdx3/configPort/tConfigPortHelper");
    EXPECT_EQ(lines[0].line, 145u);
    tStatus2 status;
    EXPECT_NE(helper->reserveSPIPort(7, 0, status), nullptr);
    EXPECT_EQ(helper->reserveSPIPort(8, 0, status), nullptr);
    EXPECT_EQ(reportOf(status), helperReport(-50150, 377));
}

// Each allocation of the build-up fails once: the helper itself, the page flags, the block's accessor
// (with its lock) and map, the per-port arrays, each port's accessor and five maps, the mutex. The
// partly built helper reports the failure, refuses every port, and its destruction frees all.
TEST_F(tLifecycleTest, EveryFailedAllocationOfTheBuildUpReportsAndLeaksNothing) {
    std::vector<tReport> seen;
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        auto helper = build(status);
        if (!walk.struck()) {
            EXPECT_EQ(status.getCode(), 0);
            break;
        }
        seen.push_back(reportOf(status));
        status.clear();
        if (helper != nullptr) {
            EXPECT_EQ(helper->getPortCount(), 0u);
            tStatus2 refused;
            EXPECT_EQ(helper->reserveSPIPort(0, 0, refused), nullptr);
            EXPECT_EQ(refused.getCode(), -50150);
        }
        startLog();
        helper.reset();
        for (const tRegisterAccess& a : writesOf(takeLog())) EXPECT_TRUE(a.offset >= 0x580 && a.offset < 0x590) << a;
        EXPECT_EQ(qxbench::liveAllocations(), live_);
    }
    // An accessor's lock holder and its lock report where they failed; the mutex's failures come
    // through the abstraction layer's short record, without a location.
    const tReport holder{-52000, "qxadub/quarks/memory", 594};
    const tReport lock{-52000, "qxadub/quarks/synchronization", 1301};
    const tReport mutex{-52000, "", 0};
    std::vector<tReport> expected{
        helperReport(-50352, 96), helperReport(-50352, 131), helperReport(-50352, 138), holder, lock,
        helperReport(-50352, 138)};
    // The reserved flags, the seven per-port arrays and the record of each port's window pages.
    for (int i = 0; i < 9; ++i) expected.push_back(helperReport(-50352, 149));
    for (int p = 0; p < 4; ++p) {
        expected.insert(expected.end(), {helperReport(-50352, 160), holder, lock});
        for (int m = 0; m < 5; ++m) expected.push_back(helperReport(-50352, 160));
    }
    expected.insert(expected.end(), {mutex, mutex});
    EXPECT_EQ(seen, expected);
}

// A failed window allocation leaves the window register cleared and the pages free.
TEST_F(tLifecycleTest, EveryFailedAllocationOfAWindowLeavesItUnmapped) {
    auto helper = buildClean();
    tStatus2 status;
    ASSERT_NE(helper->reserveSPIPort(0, 0, status), nullptr);
    const std::int64_t live = qxbench::liveAllocations();
    std::vector<tReport> seen;
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 mapped;
        nQXKDX3100::iKDX3BusAccessor* window = helper->mapPortMemory(0, 100, mapped, 0x6000);
        if (!walk.struck()) {
            EXPECT_NE(window, nullptr);
            EXPECT_EQ(windowRegister(0), 0x6088u);
            break;
        }
        seen.push_back(reportOf(mapped));
        mapped.clear();
        EXPECT_EQ(window, nullptr);
        EXPECT_EQ(windowRegister(0), 0u);
        EXPECT_FALSE(ports().windowEnabled(0));
        EXPECT_EQ(qxbench::liveAllocations(), live);
        tStatus2 released;
        helper->releasePort(0, released);  // no window is left on the port
        EXPECT_EQ(released.getCode(), 0);
        helper->reserveSPIPort(0, 0, released);
    }
    EXPECT_EQ(seen, (std::vector<tReport>{helperReport(-50352, 625),
                                          {-52000, "qxadub/quarks/memory", 594},
                                          {-52000, "qxadub/quarks/synchronization", 1301}}));
    tStatus2 unmapped;
    helper->unmapPortMemory(0, unmapped);
    EXPECT_EQ(unmapped.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
