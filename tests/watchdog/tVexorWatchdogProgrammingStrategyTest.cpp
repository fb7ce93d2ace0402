// The watchdog's programming strategy over a bus on a virtual board: the DO and trigger registers an
// array of expiration states becomes (golden logs for 32-, 8- and 2-line ports), the masks the
// observers learn from it, the board-services words of the timer, kick, clear and selector
// operations, and arrays that never are read beyond the count given.
#include "watchdog/tWatchdogTest.h"

#include "support/makeFailed.h"
#include "support/tRecordingWatchdogObserver.h"
#include "support/tReport.h"

#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/dio/tVexorWatchdogProgrammingStrategy.h"

#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>

namespace qxtest {
namespace {

using namespace nWatchdogOffsets;
using nQXHLOG100::tStatus2;
using nQXVEXOP100::tVexorWatchdogProgrammingStrategy;
using tObservers = nQXVEXOP100::iWatchdogProgrammingStrategy::tObservers;
using tLineCounts = nQXVEXOP100::iWatchdogProgrammingStrategy::tLineCounts;

constexpr const char* kPath = "source/qxkavp/kdx3/dio/tVexorWatchdogProgrammingStrategy";
constexpr std::int32_t kInvalidArgument = nQXQuarl000::nStatusCode::kInvalidArgument;

// The port entries of the golden cases: lines 0-3 tristated, 4-7 driven (5 and 7 high); line 8
// tristated, 9-11 driven high, 12-15 driven but without an expiration state; nothing for 16-23; line
// 31 driven high. The PFI entries: PFI 0 tristated, PFI 1 driven high; PFI 15 tristated (also named
// driven).
const std::vector<tWatchdogExpirationEntry> kPortEntries = {
    entry(0xFF, 0x0F, 0xF0, 0xA0), entry(0x0F, 0x01, 0xFE, 0xFF), entry(0, 0, 0, 0), entry(0x80, 0, 0x80, 0x80)};
const std::vector<tWatchdogExpirationEntry> kPFIEntries = {entry(0x03, 0x01, 0x02, 0x02), entry(0x80, 0x80, 0x80, 0)};

std::vector<tWatchdogExpirationEntry> entriesFor(std::uint32_t portEntries, std::size_t firstPort = 0) {
    std::vector<tWatchdogExpirationEntry> all(kPortEntries.begin() + static_cast<std::ptrdiff_t>(firstPort),
                                              kPortEntries.begin() +
                                                  static_cast<std::ptrdiff_t>(firstPort + portEntries));
    all.insert(all.end(), kPFIEntries.begin(), kPFIEntries.end());
    return all;
}

class tStrategyTest : public tWatchdogTest {
protected:
    tVexorWatchdogProgrammingStrategy make(std::uint32_t portEntries) {
        tStatus2 status;
        return tVexorWatchdogProgrammingStrategy(brd_, do_, triggers_, portEntries, status);
    }
    // Every mode field and safe bit back to 0, as after a reset.
    void zeroStates() {
        const std::vector<tWatchdogExpirationEntry> zeros(6);
        tStatus2 status;
        make(4).programExpirationStates(zeros.data(), 6, status);
        ASSERT_EQ(status.code, 0);
    }
};

// What the trigger block gets from the golden PFI entries: PFI 0 mode 2, PFI 1 mode 3, PFI 15 mode 2;
// PFI 1 safe high.
const tAccessLog kPFIWrites = {W(kPFIModes, 0x8000000E), wr(kPFISafe, 2, 0x0002), R(kTriggersFlush, 0)};

TEST_F(tStrategyTest, ExpirationStatesBecomeModeFieldsAndSafeStatesOfEveryLine) {
    struct tCase {
        const char* name;
        std::uint32_t portEntries;
        std::size_t firstPortEntry;
        tAccessLog portWrites;
    } const cases[] = {
        {"32 lines",
         4,
         0,
         {W(kPortModes1, 0x00FEFFAA), W(kPortModes2, 0xC0000000), W(kPortSafe, 0x8000FEA0), R(kDOFlush, 0)}},
        {"8 lines", 1, 0, {W(kPortModes1, 0x0000FFAA), W(kPortSafe, 0x000000A0), R(kDOFlush, 0)}},
        // Two lines still program all 8 of their entry.
        {"2 lines", 1, 1, {W(kPortModes1, 0x000000FE), W(kPortSafe, 0x000000FE), R(kDOFlush, 0)}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        zeroStates();
        auto strategy = make(c.portEntries);
        const auto entries = entriesFor(c.portEntries, c.firstPortEntry);
        tStatus2 status;
        startLog();
        strategy.programExpirationStates(entries.data(), static_cast<std::uint32_t>(entries.size()), status);
        EXPECT_EQ(status.code, 0);
        tAccessLog expected = c.portWrites;
        expected.insert(expected.end(), kPFIWrites.begin(), kPFIWrites.end());
        EXPECT_EQ(log(), expected);
    }
}

// Programmed again with all zero entries, every field and safe bit goes back to 0; programmed with the
// same entries twice, only the flushes read.
TEST_F(tStrategyTest, OnlyChangedRegistersAreWrittenAgain) {
    auto strategy = make(4);
    const auto entries = entriesFor(4);
    tStatus2 status;
    strategy.programExpirationStates(entries.data(), 6, status);
    startLog();
    strategy.programExpirationStates(entries.data(), 6, status);
    EXPECT_EQ(log(), (tAccessLog{R(kDOFlush, 0), R(kTriggersFlush, 0)}));
    const std::vector<tWatchdogExpirationEntry> zeros(6);
    startLog();
    strategy.programExpirationStates(zeros.data(), 6, status);
    EXPECT_EQ(log(), (tAccessLog{W(kPortModes1, 0), W(kPortModes2, 0), W(kPortSafe, 0), R(kDOFlush, 0),
                                 W(kPFIModes, 0), wr(kPFISafe, 2, 0), R(kTriggersFlush, 0)}));
    EXPECT_EQ(status.code, 0);
}

// The observers of each line kind learn action = (tristate | driven) & enabled and drive = driven &
// enabled, each entry shifted by 8 lines; of each extra list only a non-null first entry is told.
TEST_F(tStrategyTest, ObserversLearnTheActionAndDriveMasksOfTheirLines) {
    std::vector<std::string> events;
    tRecordingWatchdogObserver port("port", events), pfi("pfi", events), extraPort("extra port", events),
        secondExtraPort("second extra port", events), extraPFI("extra pfi", events);
    tObservers observers, extraPortList, extraPFIList, empty;
    tLineCounts lineCounts;
    observers._insert(0, 2);
    lineCounts._insert(0, 2);
    extraPortList._insert(0, 2);
    extraPFIList._insert(0, 2);
    observers.data()[0] = &port;
    observers.data()[1] = &pfi;
    extraPortList.data()[0] = &extraPort;
    extraPortList.data()[1] = &secondExtraPort;
    extraPFIList.data()[0] = nullptr;  // a null first entry: nobody of that list is told
    extraPFIList.data()[1] = &extraPFI;

    struct tCase {
        const char* name;
        std::uint32_t portLines, portEntries;
        std::size_t firstPortEntry;
        const tObservers& extraPorts;
        std::vector<std::string> told;
    } const cases[] = {
        {"32 lines, extra lists",
         32,
         4,
         0,
         extraPortList,
         {tRecordingWatchdogObserver::masksEntry("port", 0x80000FFF, 0x80000EF0),
          tRecordingWatchdogObserver::masksEntry("extra port", 0x80000FFF, 0x80000EF0),
          tRecordingWatchdogObserver::masksEntry("pfi", 0x8003, 0x8002)}},
        {"8 lines, no extra port observer",
         8,
         1,
         0,
         empty,
         {tRecordingWatchdogObserver::masksEntry("port", 0xFF, 0xF0),
          tRecordingWatchdogObserver::masksEntry("pfi", 0x8003, 0x8002)}},
        {"2 lines",
         2,
         1,
         1,
         extraPortList,
         {tRecordingWatchdogObserver::masksEntry("port", 0x0F, 0x0E),
          tRecordingWatchdogObserver::masksEntry("extra port", 0x0F, 0x0E),
          tRecordingWatchdogObserver::masksEntry("pfi", 0x8003, 0x8002)}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        lineCounts.data()[0] = c.portLines;
        lineCounts.data()[1] = 16;
        auto strategy = make(c.portEntries);
        const auto entries = entriesFor(c.portEntries, c.firstPortEntry);
        tStatus2 status;
        startLog();
        strategy.notifyObservers(entries.data(), static_cast<std::uint32_t>(entries.size()), observers, lineCounts,
                                 c.extraPorts, extraPFIList, status);
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(events, c.told);
        EXPECT_TRUE(log().empty());
    }
}

// Arrays from the user: any count below what the operation needs is refused with -50150 and nothing is
// written or told; with enough, only the first entries count. Each array holds exactly count entries
// on the heap, so that a read past it is caught.
TEST_F(tStrategyTest, RandomArraysAreNeverReadBeyondTheirCount) {
    std::mt19937 random(27);
    std::vector<std::string> events;
    tRecordingWatchdogObserver port("port", events), pfi("pfi", events);
    tObservers observers, none;
    tLineCounts lineCounts;
    observers._insert(0, 2);
    lineCounts._insert(0, 2);
    observers.data()[0] = &port;
    observers.data()[1] = &pfi;
    for (int round = 0; round < 60; ++round) {
        const std::uint32_t portLines = 1 + random() % 32;
        const std::uint32_t portEntries = (portLines + 7) / 8;
        const std::uint32_t needed = portEntries + 2;
        const std::uint32_t count = random() % (needed + 3);
        SCOPED_TRACE("port lines " + std::to_string(portLines) + ", count " + std::to_string(count));
        auto entries = std::make_unique<tWatchdogExpirationEntry[]>(count);
        for (std::uint32_t i = 0; i < count; ++i)
            entries[i] = entry(static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()),
                               static_cast<std::uint8_t>(random()), static_cast<std::uint8_t>(random()));
        lineCounts.data()[0] = portLines;
        lineCounts.data()[1] = 16;
        auto strategy = make(portEntries);
        zeroStates();

        events.clear();
        tStatus2 programmed, told;
        startLog();
        strategy.programExpirationStates(entries.get(), count, programmed);
        strategy.notifyObservers(entries.get(), count, observers, lineCounts, none, none, told);
        const tAccessLog written = log();
        if (count < needed) {
            expectReport(programmed, kInvalidArgument, kPath, 118);
            expectReport(told, kInvalidArgument, kPath, 61);
            EXPECT_TRUE(written.empty());
            EXPECT_TRUE(events.empty());
            continue;
        }
        EXPECT_EQ(programmed.code, 0);
        EXPECT_EQ(told.code, 0);
        EXPECT_EQ(events.size(), 2u);
        // The same with exactly the needed entries: the same registers and masks.
        const std::vector<tWatchdogExpirationEntry> exact(entries.get(), entries.get() + needed);
        const std::vector<std::string> eventsWithCount = events;
        zeroStates();
        auto again = make(portEntries);
        events.clear();
        startLog();
        again.programExpirationStates(exact.data(), needed, programmed);
        again.notifyObservers(exact.data(), needed, observers, lineCounts, none, none, told);
        EXPECT_EQ(log(), written);
        EXPECT_EQ(events, eventsWithCount);
    }
}

// Bad lists and line counts are refused before anything is told.
TEST_F(tStrategyTest, IncompleteListsAndOversizedLineCountsAreRefused) {
    std::vector<std::string> events;
    tRecordingWatchdogObserver port("port", events);
    tObservers one, none;
    one._insert(0, 1);
    one.data()[0] = &port;
    tObservers two;
    two._insert(0, 2);
    two.data()[0] = &port;
    tLineCounts counts, oneCount;
    counts._insert(0, 2);
    oneCount._insert(0, 1);
    const std::vector<tWatchdogExpirationEntry> entries(8);
    struct tCase {
        const char* name;
        const tObservers& observers;
        const tLineCounts& lineCounts;
        std::uint32_t portLines, pfiLines;
        const tWatchdogExpirationEntry* entries;
    } const cases[] = {
        {"one observer", one, counts, 8, 16, entries.data()},
        {"one line count", two, oneCount, 8, 16, entries.data()},
        {"33 port lines", two, counts, 33, 16, entries.data()},
        {"33 PFI lines", two, counts, 8, 33, entries.data()},
        {"no entries", two, counts, 8, 16, nullptr},
    };
    auto strategy = make(1);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (counts.size() == 2) {
            counts.data()[0] = c.portLines;
            counts.data()[1] = c.pfiLines;
        }
        if (oneCount.size() == 1) oneCount.data()[0] = c.portLines;
        tStatus2 status;
        strategy.notifyObservers(c.entries, 8, c.observers, c.lineCounts, none, none, status);
        expectReport(status, kInvalidArgument, kPath, 61);
        EXPECT_TRUE(events.empty());
    }
    tStatus2 status;
    strategy.programExpirationStates(nullptr, 3, status);
    expectReport(status, kInvalidArgument, kPath, 118);
}

// The board-services words of the timer, the kick and the clear, with the block flushes between them.
TEST_F(tStrategyTest, TimerKickAndClearWriteTheirWords) {
    auto strategy = make(4);
    struct tCase {
        const char* name;
        void (*act)(tVexorWatchdogProgrammingStrategy&, tStatus2&);
        std::uint32_t kickState;
        tAccessLog expected;
    } const cases[] = {
        {"run",
         [](auto& s, tStatus2& st) { s.setTimerRunning(true, st); },
         0,
         {wr(kConfiguration, 2, 0x200), R(kBrdFlush, 0), wr(kControl, 2, tWords::kEnable), R(kBrdFlush, 0)}},
        {"stop",
         [](auto& s, tStatus2& st) { s.setTimerRunning(false, st); },
         0,
         {wr(kConfiguration, 2, 0), R(kBrdFlush, 0), wr(kControl, 2, tWords::kDisable), R(kBrdFlush, 0)}},
        {"timeout", [](auto& s, tStatus2& st) { s.setTimeout(12345, st); }, 0, {W(kTimeout, 12345), R(kBrdFlush, 0)}},
        {"same timeout", [](auto& s, tStatus2& st) { s.setTimeout(12345, st); }, 0, {R(kBrdFlush, 0)}},
        {"kick in state 1",
         [](auto& s, tStatus2& st) { s.kick(st); },
         1,
         {R(kStatus, 1), wr(kControl, 2, tWords::kKickA), R(kBrdFlush, 0)}},
        {"kick in state 2",
         [](auto& s, tStatus2& st) { s.kick(st); },
         2,
         {R(kStatus, 2), wr(kControl, 2, tWords::kKickB), R(kBrdFlush, 0)}},
        {"kick in state 3", [](auto& s, tStatus2& st) { s.kick(st); }, 3, {R(kStatus, 3), R(kBrdFlush, 0)}},
        {"clear",
         [](auto& s, tStatus2& st) { s.clear(st); },
         0,
         {wr(kControl, 2, tWords::kDisable), wr(kControl, 2, tWords::kClear), R(kBrdFlush, 0)}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        if (c.kickState != 0) board_.watchdog().setKickState(c.kickState);
        startLog();
        c.act(strategy, status);
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(log(), c.expected);
    }
    tStatus2 status;
    EXPECT_EQ(strategy.getEntryCount(status), 6u);
    status.code = -1;
    EXPECT_EQ(strategy.getEntryCount(status), 0u);
}

// Under an incoming error no operation writes or reads a register or tells an observer, and the error
// stays as it came.
TEST_F(tStrategyTest, AnIncomingErrorWritesNothingAndTellsNoObserver) {
    auto strategy = make(4);
    std::vector<std::string> events;
    tRecordingWatchdogObserver port("port", events), pfi("pfi", events);
    tObservers observers, none;
    tLineCounts lineCounts;
    observers._insert(0, 2);
    lineCounts._insert(0, 2);
    observers.data()[0] = &port;
    observers.data()[1] = &pfi;
    lineCounts.data()[0] = 32;
    lineCounts.data()[1] = 16;
    const auto entries = entriesFor(4);
    board_.watchdog().setKickState(1);
    const std::function<void(tStatus2&)> steps[] = {
        [&](tStatus2& s) { strategy.setTimerRunning(true, s); },
        [&](tStatus2& s) { strategy.setTimeout(12345, s); },
        [&](tStatus2& s) { strategy.programExpirationStates(entries.data(), 6, s); },
        [&](tStatus2& s) { strategy.kick(s); },
        [&](tStatus2& s) { strategy.clear(s); },
        [&](tStatus2& s) { strategy.applySelector(1, s); },
        [&](tStatus2& s) { strategy.disable(s); },
        [&](tStatus2& s) { strategy.notifyObservers(entries.data(), 6, observers, lineCounts, none, none, s); },
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        tStatus2 status;
        makeFailed(status);
        startLog();
        steps[i](status);
        EXPECT_TRUE(log().empty());
        EXPECT_EQ(reportOf(status), (tReport{kIncomingError, "test", 1}));
    }
    EXPECT_TRUE(events.empty());
}

// A board with few PFI lines needs fewer entries than the strategy programs: a count that covers the
// lines the observers learn but not the two PFI entries is still refused, and nobody is told.
TEST_F(tStrategyTest, ACountShortOfTheProgrammedEntriesIsRefusedEvenWhenTheLinesFit) {
    std::vector<std::string> events;
    tRecordingWatchdogObserver port("port", events), pfi("pfi", events);
    tObservers observers, none;
    tLineCounts lineCounts;
    observers._insert(0, 2);
    lineCounts._insert(0, 2);
    observers.data()[0] = &port;
    observers.data()[1] = &pfi;
    lineCounts.data()[0] = 8;
    lineCounts.data()[1] = 8;  // one PFI entry holds them
    auto strategy = make(1);
    const auto entries = entriesFor(1);
    tStatus2 status;
    strategy.notifyObservers(entries.data(), 2, observers, lineCounts, none, none, status);
    expectReport(status, kInvalidArgument, kPath, 61);
    EXPECT_TRUE(events.empty());

    tStatus2 enough;
    strategy.notifyObservers(entries.data(), 3, observers, lineCounts, none, none, enough);
    EXPECT_EQ(enough.code, 0);
    EXPECT_EQ(events, (std::vector<std::string>{tRecordingWatchdogObserver::masksEntry("port", 0xFF, 0xF0),
                                                tRecordingWatchdogObserver::masksEntry("pfi", 0x03, 0x02)}));
}

}  // namespace
}  // namespace qxtest
