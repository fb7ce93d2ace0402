// The status-push memory manager over a scripted engine: geometry, the table's binding, the record
// layout of each group, enabling and disabling with the hardware handshake and its time-out, the
// group checks, re-entry and two threads.
#include "statuspush/tStatusPushTest.h"

#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tStatusPushMemoryManager.h"

#include <qx/bench/clock.h>
#include <qx/bench/kernelLayer.h>

#include <thread>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tKDX3PageList;
using nQXKDX3100::tStatusPushMemoryManager;

constexpr const char* kSource = "qxkdx3/tStatusPushMemoryManager";

class tManager : public tLeakCheckedTest {
protected:
    void TearDown() override {
        // A manager destroyed with active groups disables pushing and leaves the groups.
        if (manager_ != nullptr) engine_->groupsMayStayEnabled = true;
        manager_.reset();
        pages_.reset();
        tLeakCheckedTest::TearDown();
    }

    // A manager over a new scripted engine (set up by script before the manager reads it).
    tStatusPushMemoryManager& build(bool fixedGeometry = true,
                                    const std::function<void(tScriptedEngine&)>& script = nullptr) {
        std::int32_t code = 0;
        engine_ = new (&code) tScriptedEngine;
        EXPECT_NE(engine_, nullptr);
        if (script) script(*engine_);
        tStatus2 status;
        manager_.reset(new (status) tStatusPushMemoryManager(fixedGeometry, engine_, status));
        EXPECT_EQ(status.getCode(), 0);
        return *manager_;
    }
    // build, then a table of the manager's size attached; the calls so far are dropped.
    tStatusPushMemoryManager& attached(bool fixedGeometry = true,
                                       const std::function<void(tScriptedEngine&)>& script = nullptr) {
        auto& m = build(fixedGeometry, script);
        tStatus2 status;
        pages_ = std::make_unique<tKDX3PageList>();
        pages_->allocate(m.getTotalBytes(), false, status, 0);
        m.attach(pages_.get(), status);
        EXPECT_EQ(status.getCode(), 0);
        engine_->takeCalls();
        return m;
    }
    std::uint32_t* table() {
        tStatus2 status;
        return static_cast<std::uint32_t*>(pages_->mapToKernel(status));
    }

    tScriptedEngine* engine_ = nullptr;
    std::unique_ptr<tStatusPushMemoryManager> manager_;
    std::unique_ptr<tKDX3PageList> pages_;
};

TEST_F(tManager, FixedGeometryIsElevenGroupsOfEight) {
    auto& m = build();
    EXPECT_EQ(engine_->takeCalls(), tCalls{"disable"});
    EXPECT_EQ(m.getTotalBytes(), 704u);
    tStatus2 status;
    EXPECT_EQ(m.getGroupByteOffset(3, status), 192u);
    EXPECT_EQ(m.getGroupByteOffset(10, status), 640u);
    EXPECT_EQ(m.getGroupByteOffset(11, status), 0u);  // 11 groups
    expectReport(status, -50003, kSource, 350);
    status.clear();
    for (int i = 0; i < 8; ++i) m.addEntry(0, 1, 0, status);  // of 8 entries
    m.addEntry(0, 1, 0, status);
    EXPECT_EQ(status.getCode(), -50008);
    status.clear();
    EXPECT_EQ(m.getPageList(status), nullptr);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tManager, TheChipGivesItsGeometryAfterPushingIsDisabled) {
    auto& m = build(false, [](tScriptedEngine& e) {
        e.groups = 16;
        e.entries = 4;
    });
    EXPECT_EQ(engine_->takeCalls(), (tCalls{"disable", "getNumberOfGroups", "getEntriesPerGroup"}));
    EXPECT_EQ(m.getTotalBytes(), 16u * 4 * 8);
    tStatus2 status;
    EXPECT_EQ(m.getGroupByteOffset(15, status), 15u * 32);
}

// attach programs the table's bus address (upper half, lower half) once it has checked that the chip's
// geometry fits the endpoint and the table fits the page list.
TEST_F(tManager, AttachChecksGeometryAndTableThenProgramsTheBusAddress) {
    struct tCase {
        const char* name;
        std::uint32_t groups;
        std::uint32_t entries;
        std::uint64_t bytes;  // of the page list; 0: the manager's size
        std::int32_t code;
        std::uint32_t line;
    };
    const tCase cases[] = {
        {"16 groups of 8", 16, 8, 0, 0, 0},
        {"one group of 128", 1, 128, 0, 0, 0},
        {"17 groups", 17, 4, 0, -50003, 70},
        {"129 entries in all", 3, 43, 0, -50003, 70},
        {"no entries", 4, 0, 0, -50003, 70},
        {"a stride too short for a record", 4, 2, 0, -50003, 70},
        {"a table one byte short", 11, 8, 703, -50150, 76},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& m = build(false, [&](tScriptedEngine& e) {
            e.groups = c.groups;
            e.entries = c.entries;
        });
        engine_->takeCalls();
        tKDX3PageList pages;
        tStatus2 status;
        pages.allocate(c.bytes != 0 ? c.bytes : std::max<std::uint64_t>(m.getTotalBytes(), 1), false, status, 0);
        m.attach(&pages, status);
        if (c.code != 0) {
            expectReport(status, c.code, kSource, c.line);
            EXPECT_EQ(engine_->takeCalls(), tCalls{});
            EXPECT_FALSE(pages.isMappedToKernel());
            tStatus2 fresh;
            EXPECT_EQ(m.getPageList(fresh), nullptr);
        } else {
            EXPECT_EQ(status.getCode(), 0);
            const auto bus = pages.getPhysicalAddress(0).address;
            EXPECT_EQ(engine_->takeCalls(), tCalls{"setTableAddress 0 " + std::to_string(bus)});
            EXPECT_EQ(m.getPageList(status), &pages);
            EXPECT_TRUE(pages.isMappedToKernel());
        }
        manager_.reset();
    }

    build();
    tStatus2 status;
    manager_->attach(nullptr, status);
    expectReport(status, -50004, kSource, 73);
}

// A table whose bus address did not reach the chip is not the chip's table: nothing of it is kept,
// and no group can be enabled to push into it.
TEST_F(tManager, AnAttachWhoseBusAddressFailedKeepsNothing) {
    auto& m = build();
    engine_->setTableAddressFails = -50009;
    tKDX3PageList pages;
    tStatus2 status;
    pages.allocate(m.getTotalBytes(), false, status, 0);
    m.attach(&pages, status);
    EXPECT_EQ(status.getCode(), -50009);
    EXPECT_FALSE(pages.isMappedToKernel());
    tStatus2 fresh;
    EXPECT_EQ(m.getPageList(fresh), nullptr);
    EXPECT_EQ(m.getGroupBase(0, fresh), nullptr);
    fresh.clear();
    engine_->takeCalls();
    m.enableGroup(0, fresh);
    EXPECT_EQ(fresh.getCode(), -50004);
    EXPECT_EQ(engine_->takeCalls(), tCalls{});
}

TEST_F(tManager, ATableAbove4GigabytesGetsItsUpperHalf) {
    qxbench::setPagesAbove4G(true);
    auto& m = build();
    engine_->takeCalls();
    tKDX3PageList pages;
    tStatus2 status;
    pages.allocate(m.getTotalBytes(), false, status, 0);
    const auto bus = pages.getPhysicalAddress(0).address;
    ASSERT_GE(bus >> 32, 1u);
    m.attach(&pages, status);
    EXPECT_EQ(engine_->takeCalls(),
              tCalls{"setTableAddress " + std::to_string(bus >> 32) + " " + std::to_string(bus & 0xFFFFFFFF)});
    EXPECT_EQ(m.getGroupBase(0, status), static_cast<std::uint32_t*>(pages.mapToKernel(status)));
    EXPECT_EQ(status.getCode(), 0);
}

// A record is a header, one data word per counted entry plus one, and a trailer: a kind-0 entry is not
// counted and stands after the counted ones until the next counted entry takes its place.
TEST_F(tManager, RecordGeometryFollowsTheCountedEntries) {
    struct tEntry {
        std::uint32_t kind;
        std::uint16_t address;
    };
    struct tCase {
        const char* name;
        std::vector<tEntry> entries;
        tCalls programmed;  // the indices of the programEntry calls
        std::uint32_t trailer;
        std::int32_t code;
    };
    const tCase cases[] = {
        {"an empty group", {}, {}, 2, 0},
        {"one kind-0 entry", {{0, 0}}, {"0"}, 2, 0},
        {"two kind-1 entries", {{1, 0x10}, {1, 0x14}}, {"0", "1"}, 4, 0},
        {"a kind-0 entry replaced by the next counted one", {{1, 0x10}, {0, 0x20}, {2, 0x24}}, {"0", "1", "1"}, 4, 0},
        {"a kind above 3 is refused", {{1, 0x10}, {4, 0x14}}, {"0"}, 3, -50005},
        {"a full group", std::vector<tEntry>(8, {3, 0x30}), {"0", "1", "2", "3", "4", "5", "6", "7"}, 10, 0},
        {"a ninth counted entry",
         std::vector<tEntry>(9, {1, 0x30}),
         {"0", "1", "2", "3", "4", "5", "6", "7"},
         10,
         -50008},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& m = attached();
        constexpr std::uint32_t kGroup = 4;
        tStatus2 status;
        for (const tEntry& e : c.entries) m.addEntry(kGroup, e.kind, e.address, status);
        if (c.code != 0) EXPECT_EQ(status.getCode(), c.code);
        else EXPECT_EQ(status.getCode(), 0);
        tCalls indices;
        for (const std::string& call : engine_->takeCalls()) {
            ASSERT_EQ(call.rfind("programEntry 4 8 ", 0), 0u) << call;
            indices.push_back(call.substr(17, call.find(' ', 17) - 17));
        }
        EXPECT_EQ(indices, c.programmed);

        tStatus2 fresh;
        std::uint32_t* base = m.getGroupBase(kGroup, fresh);
        EXPECT_EQ(base, table() + kGroup * 16);
        EXPECT_EQ(m.getGroupData(kGroup, fresh), base + 1);
        EXPECT_EQ(m.getGroupTrailer(kGroup, fresh), base + c.trailer);

        // fill and snapshot cover exactly header to trailer.
        for (std::uint32_t w = 0; w < 16 * 11; ++w) table()[w] = 0xEEEEEEEE;
        m.fillGroup(kGroup, -2, fresh);
        for (std::uint32_t w = 0; w < 16; ++w) EXPECT_EQ(base[w], w <= c.trailer ? 0xFFFFFFFEu : 0xEEEEEEEEu) << w;
        EXPECT_EQ(base[-1], 0xEEEEEEEEu);
        base[c.trailer] = 7;
        std::uint32_t copy[17];
        std::fill(std::begin(copy), std::end(copy), 0xAAAAAAAA);
        EXPECT_FALSE(m.snapshotGroup(kGroup, copy, c.trailer + 1, fresh));
        EXPECT_EQ(copy[c.trailer], 7u);
        EXPECT_EQ(copy[0], 0xFFFFFFFEu);
        EXPECT_EQ(copy[c.trailer + 1], 0xAAAAAAAAu);
        base[0] = 7;
        EXPECT_TRUE(m.snapshotGroup(kGroup, copy, 17, fresh));
        EXPECT_EQ(fresh.getCode(), 0);

        // A buffer one word short gets nothing.
        std::fill(std::begin(copy), std::end(copy), 0xAAAAAAAA);
        EXPECT_FALSE(m.snapshotGroup(kGroup, copy, c.trailer, fresh));
        expectReport(fresh, -50150, kSource, 266);
        EXPECT_EQ(copy[0], 0xAAAAAAAAu);
        manager_.reset();
    }
}

TEST_F(tManager, AFullGroupDropsAKindZeroEntryWithoutAReport) {
    auto& m = attached();
    tStatus2 status;
    for (int i = 0; i < 8; ++i) m.addEntry(0, 1, 0x40, status);
    engine_->takeCalls();
    m.addEntry(0, 0, 0, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(engine_->takeCalls(), tCalls{});
    m.addEntry(0, 2, 0x40, status);
    expectReport(status, -50008, kSource, 198);
}

// The first group enables pushing before its handshake; a second group leaves the global control
// alone; an active group is refused without a call; the last group disabled disables pushing.
TEST_F(tManager, EnablingAndDisablingGroupsWithTheHandshake) {
    auto& m = attached(true, [](tScriptedEngine& e) { e.activeReads[2] = 2; });
    tStatus2 status;
    m.addEntry(2, 1, 0x10, status);
    engine_->takeCalls();
    m.enableGroup(2, status);
    EXPECT_EQ(engine_->takeCalls(), (tCalls{"enable", "disableGroup 2", "isGroupActive 2", "isGroupActive 2",
                                            "isGroupActive 2", "enableGroup 2"}));
    m.enableGroup(5, status);
    EXPECT_EQ(engine_->takeCalls(), (tCalls{"disableGroup 5", "isGroupActive 5", "enableGroup 5"}));
    EXPECT_EQ(status.getCode(), 0);

    struct tRefused {
        const char* name;
        std::function<void(tStatus2&)> run;
        std::uint32_t line;
    };
    const tRefused refused[] = {
        {"enable again", [&](tStatus2& s) { m.enableGroup(2, s); }, 120},
        {"add an entry", [&](tStatus2& s) { m.addEntry(2, 1, 0x20, s); }, 189},
        {"fill", [&](tStatus2& s) { m.fillGroup(2, 0, s); }, 231},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        tStatus2 s;
        r.run(s);
        expectReport(s, -50106, kSource, r.line);
        EXPECT_EQ(engine_->takeCalls(), tCalls{});
    }
    tStatus2 s;
    EXPECT_EQ(m.getGroupTrailer(2, s), m.getGroupBase(2, s) + 3);

    m.disableGroup(2, status);
    EXPECT_EQ(engine_->takeCalls(), tCalls{"disableGroup 2"});
    EXPECT_EQ(m.getGroupTrailer(2, s), m.getGroupBase(2, s) + 2);  // the entries are forgotten
    m.disableGroup(2, status);
    EXPECT_EQ(engine_->takeCalls(), tCalls{});
    m.disableGroup(5, status);
    EXPECT_EQ(engine_->takeCalls(), (tCalls{"disableGroup 5", "disable"}));
    EXPECT_FALSE(engine_->pushingOn());
    EXPECT_EQ(status.getCode(), 0);
}

// A group whose disable did not reach the chip may still be pushing: pushing as a whole still stops
// with the last group, and the group's failure is what the caller sees.
TEST_F(tManager, TheLastGroupStopsPushingEvenWhenItsDisableFailed) {
    auto& m = attached();
    tStatus2 status;
    m.enableGroup(2, status);
    ASSERT_EQ(status.getCode(), 0);
    engine_->takeCalls();
    engine_->disableGroupFails = -50009;
    engine_->groupsMayStayEnabled = true;
    m.disableGroup(2, status);
    EXPECT_EQ(status.getCode(), -50009);
    EXPECT_EQ(engine_->takeCalls(), (tCalls{"disableGroup 2", "disable"}));
    EXPECT_FALSE(engine_->pushingOn());
}

// A group whose hardware stays active is reported once the poll's second has passed on the hand clock;
// it is left inactive, and pushing is disabled again when it was enabled for this group.
TEST_F(tManager, APollThatTimesOutRollsTheEnableBack) {
    qxbench::setWasteStep(1'000'000);  // a millisecond per spin
    auto& m = attached(true, [](tScriptedEngine& e) { e.activeReads[1] = tScriptedEngine::kForever; });
    tStatus2 status;
    const std::uint64_t start = qxbench::clockNanoseconds();
    m.enableGroup(1, status);
    expectReport(status, -50152, "qxkdx3/tHardwarePollingTimer", 62);
    EXPECT_GE(qxbench::clockNanoseconds() - start, 1'000'000'000u);
    tCalls calls = engine_->takeCalls();
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls.front(), "enable");
    EXPECT_EQ(calls.back(), "disable");
    for (std::size_t i = 2; i + 1 < calls.size(); ++i) EXPECT_EQ(calls[i], "isGroupActive 1");
    EXPECT_FALSE(engine_->pushingOn());

    // Not active: entries may be added, and a second try starts from the beginning.
    tStatus2 again;
    m.addEntry(1, 1, 0x10, again);
    EXPECT_EQ(again.getCode(), 0);
    engine_->activeReads[1] = 0;
    engine_->takeCalls();
    m.enableGroup(1, again);
    EXPECT_EQ(again.getCode(), 0);
    EXPECT_EQ(engine_->takeCalls(), (tCalls{"enable", "disableGroup 1", "isGroupActive 1", "enableGroup 1"}));
}

// A second group that times out leaves the first one and pushing as they are.
TEST_F(tManager, ATimeOutOfASecondGroupLeavesPushingOn) {
    qxbench::setWasteStep(10'000'000);
    auto& m = attached(true, [](tScriptedEngine& e) { e.activeReads[3] = tScriptedEngine::kForever; });
    tStatus2 status;
    m.enableGroup(0, status);
    engine_->takeCalls();
    m.enableGroup(3, status);
    EXPECT_EQ(status.getCode(), -50152);
    EXPECT_NE(engine_->takeCalls().back(), "disable");
    EXPECT_TRUE(engine_->pushingOn());
    EXPECT_EQ(engine_->enabledGroups(), std::set<std::uint32_t>{0});
    tStatus2 fresh;
    m.disableGroup(0, fresh);
    EXPECT_EQ(engine_->takeCalls(), (tCalls{"disableGroup 0", "disable"}));
}

// The limit passing during a read that finds the group inactive is no time-out.
TEST_F(tManager, AGroupFoundInactiveByTheLastReadIsEnabled) {
    auto& m = attached(true, [](tScriptedEngine& e) {
        e.activeReads[6] = 1;
        e.onActiveRead = [](std::uint32_t) { qxbench::advanceClock(600'000'000); };
    });
    tStatus2 status;
    m.enableGroup(6, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(engine_->takeCalls(),
              (tCalls{"enable", "disableGroup 6", "isGroupActive 6", "isGroupActive 6", "enableGroup 6"}));
}

// Every group operation checks its group against the group count before anything else.
TEST_F(tManager, AGroupBeyondTheCountIsRefusedWithItsLine) {
    auto& m = attached();
    std::uint32_t word[20];
    struct tCase {
        const char* name;
        std::function<void(tStatus2&)> run;
        std::uint32_t line;
    };
    const tCase cases[] = {
        {"enableGroup", [&](tStatus2& s) { m.enableGroup(11, s); }, 106},
        {"disableGroup", [&](tStatus2& s) { m.disableGroup(11, s); }, 145},
        {"addEntry", [&](tStatus2& s) { m.addEntry(11, 1, 0, s); }, 181},
        {"fillGroup", [&](tStatus2& s) { m.fillGroup(11, 0, s); }, 226},
        {"snapshotGroup", [&](tStatus2& s) { EXPECT_FALSE(m.snapshotGroup(11, word, 20, s)); }, 258},
        {"getGroupData", [&](tStatus2& s) { EXPECT_EQ(m.getGroupData(11, s), nullptr); }, 286},
        {"getGroupBase", [&](tStatus2& s) { EXPECT_EQ(m.getGroupBase(12, s), nullptr); }, 308},
        {"getGroupTrailer", [&](tStatus2& s) { EXPECT_EQ(m.getGroupTrailer(0xFFFFFFFF, s), nullptr); }, 330},
        {"getGroupByteOffset", [&](tStatus2& s) { EXPECT_EQ(m.getGroupByteOffset(32, s), 0u); }, 350},
    };
    for (std::uint32_t w = 0; w < 16 * 11; ++w) table()[w] = 0x5A5A5A5A;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        c.run(status);
        expectReport(status, -50003, kSource, c.line);
        EXPECT_EQ(engine_->takeCalls(), tCalls{});
        tStatus2 failed;
        makeFailed(failed);
        c.run(failed);
        EXPECT_EQ(failed.getCode(), kIncomingError);
    }
    for (std::uint32_t w = 0; w < 16 * 11; ++w) ASSERT_EQ(table()[w], 0x5A5A5A5Au);

    tStatus2 status;
    EXPECT_FALSE(m.snapshotGroup(0, nullptr, 20, status));
    expectReport(status, -50004, kSource, 262);
}

TEST_F(tManager, ATableNotYetAttachedHasNoAddresses) {
    auto& m = build();
    tStatus2 status;
    EXPECT_EQ(m.getGroupData(0, status), nullptr);
    expectReport(status, -50004, kSource, 280);
    std::uint32_t word[4];
    tStatus2 other;
    EXPECT_FALSE(m.snapshotGroup(0, word, 4, other));
    EXPECT_EQ(other.getCode(), -50004);
}

// Until a table is attached the chip's table address is not programmed: a group enabled then would
// have the chip write its records to whatever bus address the registers hold.
TEST_F(tManager, NoGroupIsEnabledBeforeTheTableIsAttached) {
    auto& m = build();
    engine_->takeCalls();
    tStatus2 status;
    m.addEntry(0, 1, 0x10, status);
    engine_->takeCalls();
    m.enableGroup(0, status);
    expectReport(status, -50004, kSource, 280);
    EXPECT_EQ(engine_->takeCalls(), tCalls{});
    EXPECT_FALSE(engine_->pushingOn());
    // Nothing is active: the group's entries may still change, and disabling it does nothing.
    tStatus2 fresh;
    m.addEntry(0, 1, 0x14, fresh);
    m.disableGroup(0, fresh);
    EXPECT_EQ(fresh.getCode(), 0);
    EXPECT_EQ(engine_->takeCalls(), tCalls{"programEntry 0 8 1 1 20"});
}

// The mutex is recursive: an engine call that calls back into the manager on the same thread goes on.
TEST_F(tManager, TheSameThreadMayCallInAgain) {
    auto& m = attached();
    tStatus2 inner;
    engine_->onEnableGroup = [&](std::uint32_t group) {
        if (group == 7) m.fillGroup(8, 0x11, inner);
        if (group == 8) m.disableGroup(7, inner);
    };
    tStatus2 status;
    m.enableGroup(7, status);
    EXPECT_EQ(table()[8 * 16], 0x11u);
    m.enableGroup(8, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(inner.getCode(), 0);
    EXPECT_EQ(engine_->enabledGroups(), std::set<std::uint32_t>{8});
    EXPECT_TRUE(engine_->pushingOn());
}

// Two threads work on a group each; the scripted engine checks the hardware's invariants on every call.
TEST_F(tManager, TwoThreadsOnDifferentGroups) {
    auto& m = attached(true, [](tScriptedEngine& e) {
        e.activeReads[1] = 3;
        e.activeReads[9] = 1;
    });
    constexpr int kRounds = 200;
    auto work = [&](std::uint32_t group, tStatus2& status) {
        for (int round = 0; round < kRounds && status.getCode() == 0; ++round) {
            m.addEntry(group, 1, static_cast<std::uint16_t>(round), status);
            m.addEntry(group, 0, 0, status);
            m.enableGroup(group, status);
            if (m.getGroupTrailer(group, status) != m.getGroupBase(group, status) + 3) ADD_FAILURE() << group;
            m.disableGroup(group, status);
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
    EXPECT_FALSE(engine_->pushingOn());
    EXPECT_EQ(engine_->enabledGroups(), std::set<std::uint32_t>{});
    std::size_t enables = 0;
    std::size_t disables = 0;
    for (const std::string& call : engine_->takeCalls()) {
        enables += call == "enable";
        disables += call == "disable";
    }
    EXPECT_GE(enables, 1u);
    EXPECT_EQ(enables, disables);
}

// The destructor disables pushing (not the groups) while a group is active, and nothing otherwise.
TEST_F(tManager, DestructionDisablesPushingOnlyWhileAGroupIsActive) {
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active);
        auto& m = attached();
        tStatus2 status;
        if (active) m.enableGroup(4, status);
        tCalls last;
        engine_->takeCalls();
        engine_->lastCalls = &last;
        engine_->groupsMayStayEnabled = true;
        manager_.reset();
        EXPECT_EQ(last, active ? (tCalls{"disable", "destroyed"}) : tCalls{"destroyed"});
    }
}

}  // namespace
}  // namespace qxtest
