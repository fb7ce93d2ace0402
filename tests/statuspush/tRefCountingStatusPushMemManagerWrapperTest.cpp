// The reference-counting wrapper over a status-push memory manager (on a scripted engine) and the
// endpoint map of a plain register window: counts and the enables and disables they cause, the
// control bit, layout changes only while unreferenced, the getters and the table memory, the group
// bound, re-entry, two threads under the platform's lock-order check, and every allocation of its
// construction failed.
#include "statuspush/tStatusPushTest.h"

#include "qxkavp/tRefCountingStatusPushMemManagerWrapper.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "support/flushEveryWritable.h"
#include "support/tAllocationFaultWalk.h"

#include <qx/bench/clock.h>

#include <thread>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tKDX3PageList;
using nQXKDX3100::tStatusPushMemoryManager;
using nQXVEXOP100::tRefCountingStatusPushMemManagerWrapper;

constexpr const char* kSource = "qxkavp/tRefCountingStatusPushMemManagerWrapper";
constexpr std::uint64_t kGroupControl = 0x2080;  // group g's control register at + 4 g

class tWrapper : public tEndpointWindowTest {
protected:
    void SetUp() override {
        tEndpointWindowTest::SetUp();
        flushEveryWritable(*map_);
        std::int32_t code = 0;
        engine_ = new (&code) tScriptedEngine;
        ASSERT_NE(engine_, nullptr);
        tStatus2 status;
        manager_.reset(new (status) tStatusPushMemoryManager(true, engine_, status));
        pages_ = std::make_unique<tKDX3PageList>();
        pages_->allocate(manager_->getTotalBytes(), false, status, 0);
        manager_->attach(pages_.get(), status);
        wrapper_.reset(new (status) tRefCountingStatusPushMemManagerWrapper(manager_.get(), map_.get(), status));
        ASSERT_EQ(status.getCode(), 0);
        engine_->takeCalls();
    }
    void TearDown() override {
        wrapper_.reset();
        engine_->groupsMayStayEnabled = true;
        manager_.reset();
        pages_.reset();
        tEndpointWindowTest::TearDown();
    }

    tScriptedEngine* engine_ = nullptr;
    std::unique_ptr<tStatusPushMemoryManager> manager_;
    std::unique_ptr<tKDX3PageList> pages_;
    std::unique_ptr<tRefCountingStatusPushMemManagerWrapper> wrapper_;
};

// Each step's answer and the engine calls it causes: the first reference enables, the last release
// disables, and a release of an unreferenced group asks the manager again (which leaves it alone)
// without driving the count below 0.
TEST_F(tWrapper, TheFirstAcquireEnablesAndTheLastReleaseDisables) {
    struct tStep {
        bool acquire;
        std::uint32_t group;
        bool answer;
        tCalls calls;
    };
    const tCalls enable0{"enable", "disableGroup 0", "isGroupActive 0", "enableGroup 0"};
    const tStep steps[] = {
        {true, 0, true, enable0},
        {true, 0, false, {}},
        {true, 1, true, {"disableGroup 1", "isGroupActive 1", "enableGroup 1"}},
        {false, 0, false, {}},
        {false, 0, true, {"disableGroup 0"}},
        {false, 0, true, {}},  // unreferenced: the manager leaves the inactive group alone
        {false, 1, true, {"disableGroup 1", "disable"}},
        {true, 0, true, enable0},  // the count stayed at 0
        {false, 0, true, {"disableGroup 0", "disable"}},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const tStep& s = steps[i];
        SCOPED_TRACE(i);
        tStatus2 status;
        const bool answer =
            s.acquire ? wrapper_->acquireGroup(s.group, status) : wrapper_->releaseGroup(s.group, status);
        EXPECT_EQ(answer, s.answer);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(engine_->takeCalls(), s.calls);
    }
    EXPECT_EQ(engine_->enabledGroups(), std::set<std::uint32_t>{});
}

// An enable that fails still counts the reference: the next acquire only counts, and the group is
// enabled again only after the matching releases.
TEST_F(tWrapper, AFailedEnableCountsItsReference) {
    qxbench::setWasteStep(1'000'000);  // a millisecond per spin
    engine_->activeReads[3] = tScriptedEngine::kForever;
    tStatus2 status;
    EXPECT_TRUE(wrapper_->acquireGroup(3, status));
    expectReport(status, -50152, "qxkdx3/tHardwarePollingTimer", 62);
    engine_->activeReads[3] = 0;
    engine_->takeCalls();
    tStatus2 clean;
    EXPECT_FALSE(wrapper_->acquireGroup(3, clean));
    EXPECT_FALSE(wrapper_->releaseGroup(3, clean));
    EXPECT_TRUE(wrapper_->releaseGroup(3, clean));
    EXPECT_EQ(engine_->takeCalls(), tCalls{});  // the manager left the inactive group alone
    EXPECT_TRUE(wrapper_->acquireGroup(3, clean));
    EXPECT_EQ(clean.getCode(), 0);
    EXPECT_EQ(engine_->enabledGroups(), std::set<std::uint32_t>{3});
}

// The control bit (bit 2) is set in the shadow and flushed unforced: an unreferenced group writes
// nothing, a referenced one writes its register, a bit already set and flushed is not written again.
TEST_F(tWrapper, TheControlBitNeedsAReferenceAndIsWrittenOnlyWhenItChanges) {
    tStatus2 status;
    wrapper_->acquireGroup(4, status);
    wrapper_->acquireGroup(20, status);  // the manager has 11 groups: -50003, yet counted
    ASSERT_EQ(status.getCode(), -50003);
    struct tCase {
        const char* name;
        std::uint32_t group;
        std::function<void()> before;
        tReport report;
        tAccessLog log;
    };
    auto& reg = map_->StatusPushGroupControlStatus[4];
    const tCase cases[] = {
        {"unreferenced", 5, nullptr, {-50102, kSource, 267}, {}},
        {"referenced", 4, nullptr, kClean, {W(kGroupControl + 4 * 4, 0x4)}},
        {"referenced again: the strobe bit cleared after its write",
         4,
         nullptr,
         kClean,
         {W(kGroupControl + 4 * 4, 0x4)}},
        {"already set and clean",
         4,
         [&] {
             reg.setField(3, 1, nullptr);
             map_->clearDirty(reg.getId());
         },
         kClean,
         {}},
        {"above the endpoint's 16 registers", 20, nullptr, {-50003, kSource, 263}, {}},
        {"above 31", 32, nullptr, {-50003, kSource, 75}, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before) c.before();
        startLog();
        tStatus2 s;
        wrapper_->setGroupControlBit(c.group, s);
        EXPECT_EQ(reportOf(s), c.report);
        EXPECT_EQ(log(), c.log);
    }
    tStatus2 failed;
    failed.setCode(-1, "qxvexork", "test", 1);
    startLog();
    wrapper_->setGroupControlBit(5, failed);
    EXPECT_EQ(log(), tAccessLog{});
    expectReport(failed, -1, "test", 1);
}

// fillGroup and addGroupEntry reach the manager only while nobody holds the group.
TEST_F(tWrapper, LayoutChangesPassOnlyWhileUnreferenced) {
    tStatus2 status;
    EXPECT_TRUE(wrapper_->addGroupEntry(2, 1, 0x1234, status));
    EXPECT_TRUE(wrapper_->fillGroup(2, 7, status));
    EXPECT_EQ(engine_->takeCalls(), tCalls{"programEntry 2 8 0 1 4660"});
    EXPECT_EQ(*wrapper_->getGroupHeaderAddress(2, status), 7u);
    wrapper_->acquireGroup(2, status);
    engine_->takeCalls();
    EXPECT_FALSE(wrapper_->addGroupEntry(2, 1, 0x10, status));
    EXPECT_FALSE(wrapper_->fillGroup(2, 9, status));
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(engine_->takeCalls(), tCalls{});
    EXPECT_EQ(*wrapper_->getGroupHeaderAddress(2, status), 7u);
    wrapper_->releaseGroup(2, status);
    engine_->takeCalls();
    EXPECT_FALSE(wrapper_->addGroupEntry(2, 1, 0x10000, status));  // the manager takes 16-bit addresses
    expectReport(status, -50003, kSource, 301);
    EXPECT_EQ(engine_->takeCalls(), tCalls{});
}

// The getters are the manager's; a short snapshot destination is refused by it.
TEST_F(tWrapper, GettersForwardToTheManager) {
    tStatus2 status;
    EXPECT_EQ(wrapper_->getTableMemory(status), pages_.get());
    EXPECT_EQ(wrapper_->getTotalBytes(), 704u);
    EXPECT_EQ(wrapper_->getGroupOffset(3, status), 192u);
    std::uint32_t* header = wrapper_->getGroupHeaderAddress(3, status);
    EXPECT_EQ(header, manager_->getGroupBase(3, status));
    EXPECT_EQ(wrapper_->getGroupEntriesAddress(3, status), header + 1);
    EXPECT_EQ(wrapper_->getGroupTrailerAddress(3, status), header + 2);
    wrapper_->fillGroup(3, 0x55, status);
    std::uint32_t copy[3] = {};
    EXPECT_TRUE(wrapper_->copyGroupSnapshot(3, copy, 3, status));
    EXPECT_EQ(copy[0], 0x55u);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_FALSE(wrapper_->copyGroupSnapshot(3, copy, 2, status));
    expectReport(status, -50150, "qxkdx3/tStatusPushMemoryManager", 266);
    // An error status answers null and 0.
    EXPECT_EQ(wrapper_->getTableMemory(status), nullptr);
    EXPECT_EQ(wrapper_->getGroupOffset(3, status), 0u);
    EXPECT_EQ(wrapper_->getGroupEntriesAddress(3, status), nullptr);
}

// setTableMemory attaches the manager to other pages: the chip is told their bus address, and the
// table memory and the group addresses are then theirs. Under an error nothing changes; a table too
// small for the groups is the manager's refusal.
TEST_F(tWrapper, SetTableMemoryMovesTheTableToTheGivenPages) {
    tKDX3PageList other;
    tStatus2 status;
    other.allocate(manager_->getTotalBytes(), false, status, 0);
    ASSERT_EQ(status.getCode(), 0);
    wrapper_->setTableMemory(&other, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(engine_->takeCalls(),
              std::vector<std::string>{"setTableAddress 0 " + std::to_string(other.getPhysicalAddress(0).address)});
    EXPECT_EQ(wrapper_->getTableMemory(status), &other);
    auto* const base = static_cast<std::uint8_t*>(other.mapToKernel(status));
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(wrapper_->getGroupHeaderAddress(3, status)),
              base + wrapper_->getGroupOffset(3, status));

    tStatus2 failed;
    failed.code = -7;
    wrapper_->setTableMemory(pages_.get(), failed);
    EXPECT_EQ(wrapper_->getTableMemory(status), &other);
    EXPECT_EQ(engine_->takeCalls(), std::vector<std::string>{});
    tKDX3PageList small;
    small.allocate(8, false, status, 0);
    tStatus2 refused;
    wrapper_->setTableMemory(&small, refused);
    expectReportFrom(refused, -50150, "qxkdx3/tStatusPushMemoryManager");
    EXPECT_EQ(wrapper_->getTableMemory(status), &other);

    wrapper_->setTableMemory(pages_.get(), status);
    EXPECT_EQ(wrapper_->getTableMemory(status), pages_.get());
    EXPECT_EQ(status.getCode(), 0);
}

// Every group operation refuses a group number above 31 before it touches a count or the manager.
TEST_F(tWrapper, AGroupAbove31IsRefused) {
    const std::function<void(tStatus2&)> operations[] = {
        [&](tStatus2& s) { EXPECT_FALSE(wrapper_->acquireGroup(32, s)); },
        [&](tStatus2& s) { EXPECT_FALSE(wrapper_->releaseGroup(33, s)); },
        [&](tStatus2& s) { EXPECT_FALSE(wrapper_->fillGroup(32, 0, s)); },
        [&](tStatus2& s) { EXPECT_FALSE(wrapper_->addGroupEntry(0xFFFFFFFF, 1, 0, s)); },
        [&](tStatus2& s) { EXPECT_EQ(wrapper_->getGroupOffset(32, s), 0u); },
        [&](tStatus2& s) { EXPECT_EQ(wrapper_->getGroupHeaderAddress(32, s), nullptr); },
        [&](tStatus2& s) { EXPECT_EQ(wrapper_->getGroupEntriesAddress(32, s), nullptr); },
        [&](tStatus2& s) { EXPECT_EQ(wrapper_->getGroupTrailerAddress(32, s), nullptr); },
        [&](tStatus2& s) {
            std::uint32_t copy[32];
            EXPECT_FALSE(wrapper_->copyGroupSnapshot(32, copy, 32, s));
        },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        SCOPED_TRACE(i);
        tStatus2 status;
        operations[i](status);
        expectReport(status, -50003, kSource, 75);
        EXPECT_EQ(engine_->takeCalls(), tCalls{});
    }
}

// The lock is recursive: the manager's engine, called under both locks, calls back into the wrapper.
TEST_F(tWrapper, TheHoldingThreadMayCallInAgain) {
    tStatus2 inner;
    bool innerAnswers[3] = {};
    engine_->onEnableGroup = [&](std::uint32_t group) {
        if (group != 5) return;
        innerAnswers[0] = wrapper_->fillGroup(6, 0x22, inner);
        innerAnswers[1] = wrapper_->acquireGroup(6, inner);
        innerAnswers[2] = wrapper_->acquireGroup(6, inner);
    };
    tStatus2 status;
    EXPECT_TRUE(wrapper_->acquireGroup(5, status));
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(inner.getCode(), 0);
    EXPECT_TRUE(innerAnswers[0]);
    EXPECT_TRUE(innerAnswers[1]);
    EXPECT_FALSE(innerAnswers[2]);
    EXPECT_EQ(engine_->enabledGroups(), (std::set<std::uint32_t>{5, 6}));
    EXPECT_EQ(wrapper_->getGroupHeaderAddress(6, status)[0], 0x22u);
    EXPECT_FALSE(wrapper_->releaseGroup(6, status));
    EXPECT_TRUE(wrapper_->releaseGroup(6, status));
    EXPECT_TRUE(wrapper_->releaseGroup(5, status));
    EXPECT_FALSE(engine_->pushingOn());
}

// Two threads share the wrapper, each on a group of its own; each enable calls back into the wrapper
// under the manager's lock. The platform records any lock taken against the order seen before, and
// a wrapper that called the manager without its own lock held would take them in both orders.
TEST_F(tWrapper, TwoThreadsOnTwoGroupsKeepTheLockOrder) {
    engine_->activeReads[1] = 2;
    engine_->activeReads[9] = 1;
    engine_->onEnableGroup = [&](std::uint32_t group) {
        tStatus2 inner;
        if (wrapper_->fillGroup(group + 1, 0, inner) != true || inner.getCode() != 0)
            ADD_FAILURE() << "the neighbour of group " << group << " was held";
    };
    constexpr int kRounds = 200;
    auto work = [&](std::uint32_t group, tStatus2& status) {
        for (int round = 0; round < kRounds && status.getCode() == 0; ++round) {
            if (!wrapper_->acquireGroup(group, status)) ADD_FAILURE() << "group " << group << " was not enabled";
            if (wrapper_->acquireGroup(group, status)) ADD_FAILURE() << "group " << group << " enabled twice";
            wrapper_->setGroupControlBit(group, status);
            if (wrapper_->releaseGroup(group, status)) ADD_FAILURE() << "group " << group << " released early";
            if (!wrapper_->releaseGroup(group, status)) ADD_FAILURE() << "group " << group << " stayed enabled";
        }
    };
    tStatus2 first;
    tStatus2 second;
    std::thread a([&] { work(1, first); });
    std::thread b([&] { work(9, second); });
    a.join();
    b.join();
    EXPECT_EQ(first.getCode(), 0);
    EXPECT_EQ(second.getCode(), 0);
    EXPECT_EQ(engine_->enabledGroups(), std::set<std::uint32_t>{});
    EXPECT_FALSE(engine_->pushingOn());
    EXPECT_TRUE(qxbench::takeFailures().empty());
}

// Every allocation of the construction failed in turn: the report carries no location, nothing
// leaks, and a wrapper left unbuilt refuses its operations instead of touching the manager.
TEST_F(tWrapper, EveryFailedAllocationOfTheConstructionIsReported) {
    std::set<std::int32_t> codes;
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        const std::int64_t live = qxbench::liveAllocations();
        tStatus2 status;
        auto* built = new (status) tRefCountingStatusPushMemManagerWrapper(manager_.get(), map_.get(), status);
        if (!walk.struck()) {
            ASSERT_EQ(status.getCode(), 0);
            tStatus2 use;
            EXPECT_TRUE(built->acquireGroup(0, use));
            EXPECT_TRUE(built->releaseGroup(0, use));
            EXPECT_EQ(use.getCode(), 0);
            delete built;
            break;
        }
        EXPECT_TRUE(reportOf(status) == (tReport{-50352, "", 0}) || reportOf(status) == (tReport{-52000, "", 0}))
            << reportOf(status);
        codes.insert(status.getCode());
        if (built != nullptr) {
            tStatus2 use;
            EXPECT_FALSE(built->acquireGroup(0, use));
            EXPECT_EQ(use.getCode(), -50004);
            delete built;
        }
        EXPECT_EQ(engine_->takeCalls(), tCalls{});
        status.clear();
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    EXPECT_EQ(codes, (std::set<std::int32_t>{-50352, -52000}));  // the object and counts, the lock
    EXPECT_EQ(engine_->enabledGroups(), std::set<std::uint32_t>{});
}

TEST_F(tWrapper, AMissingManagerOrMapIsRefused) {
    for (const bool withManager : {false, true}) {
        tStatus2 status;
        tRefCountingStatusPushMemManagerWrapper w(withManager ? manager_.get() : nullptr,
                                                  withManager ? nullptr : map_.get(), status);
        expectReport(status, -50004, kSource, 61);
        tStatus2 use;
        EXPECT_FALSE(w.releaseGroup(0, use));
        EXPECT_EQ(w.getTotalBytes(), withManager ? 704u : 0u);
        expectReport(use, -50004, kSource, 61);
    }
}

// On an incoming error every group operation does nothing: it answers false, keeps the error, leaves
// the counts as they were (seen by what later clean calls answer) and never reaches the manager.
TEST_F(tWrapper, AnIncomingErrorChangesNoCountAndReachesNoManager) {
    tStatus2 clean;
    EXPECT_TRUE(wrapper_->acquireGroup(1, clean));  // group 1 referenced once, group 2 unreferenced
    EXPECT_TRUE(wrapper_->fillGroup(2, 0x33, clean));
    ASSERT_EQ(clean.getCode(), 0);
    engine_->takeCalls();
    const std::function<bool(tStatus2&)> operations[] = {
        [&](tStatus2& s) { return wrapper_->acquireGroup(2, s); },
        [&](tStatus2& s) { return wrapper_->acquireGroup(1, s); },
        [&](tStatus2& s) { return wrapper_->releaseGroup(1, s); },
        [&](tStatus2& s) { return wrapper_->releaseGroup(2, s); },
        [&](tStatus2& s) { return wrapper_->fillGroup(2, 0x44, s); },
        [&](tStatus2& s) { return wrapper_->addGroupEntry(2, 1, 0x10, s); },
    };
    for (std::size_t i = 0; i < std::size(operations); ++i) {
        SCOPED_TRACE(i);
        tStatus2 failed;
        failed.setCode(-7, "qxvexork", "test", 9);
        EXPECT_FALSE(operations[i](failed));
        expectReport(failed, -7, "test", 9);
        EXPECT_EQ(engine_->takeCalls(), tCalls{});
    }
    EXPECT_EQ(*wrapper_->getGroupHeaderAddress(2, clean), 0x33u) << "the fill did not reach the table";
    // Group 2 is still unreferenced: its layout may change, and its first acquire enables it.
    EXPECT_TRUE(wrapper_->fillGroup(2, 0x55, clean));
    EXPECT_TRUE(wrapper_->acquireGroup(2, clean));
    // Group 1 is still referenced once: one release disables it.
    EXPECT_FALSE(wrapper_->fillGroup(1, 0, clean));
    EXPECT_TRUE(wrapper_->releaseGroup(1, clean));
    EXPECT_TRUE(wrapper_->releaseGroup(2, clean));
    EXPECT_EQ(clean.getCode(), 0);
    EXPECT_EQ(engine_->enabledGroups(), std::set<std::uint32_t>{});
}

}  // namespace
}  // namespace qxtest
