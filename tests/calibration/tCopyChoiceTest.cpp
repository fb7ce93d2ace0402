// The copy a flash section is read from and the copy (and counter) it is written to.
#include "source/qxkavp/kdx3/eeprom/tCopyChoice.h"

#include "support/tReport.h"

#include <gtest/gtest.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tCopyChoice;
using tState = tCopyChoice::tCopyState;

// The path half of each expected report. The numbers beside it in the rows are source lines, so
// moving a reporting statement in that source means updating its row.
constexpr const char* kFile = "source/qxkavp/kdx3/eeprom/tBaseKDX3FlashEEPROM";
constexpr auto kA = tCopyChoice::kCopyA;
constexpr auto kB = tCopyChoice::kCopyB;
constexpr auto kNone = tCopyChoice::kNoCopy;
constexpr tState valid(std::uint32_t counter) { return {true, counter}; }
// The default counter is all ones, as four erased bytes read. It is the highest unsigned value, so
// a choice that compared counters before validity would prefer the erased copy.
constexpr tState invalid(std::uint32_t counter = 0xFFFFFFFF) { return {false, counter}; }

// With dual set, a valid copy beats an invalid one whatever the counters, and two valid copies
// compare by counter: 3 against 9 reads B, 10 against 9 reads A. Without dual, B plays no part:
// with A invalid and B valid at 9 the answer is still A, and the status carries the positive code
// 200045, a warning and not an error.
TEST(tCopyChoice, ReadTable) {
    const struct {
        const char* name;
        bool dual;
        tState a, b;
        tCopyChoice::tCopy read;
        tReport report;
    } cases[] = {
        {"B newer", true, valid(3), valid(9), kB, kClean},
        {"a tie goes to B", true, valid(7), valid(7), kB, kClean},
        {"A newer", true, valid(10), valid(9), kA, kClean},
        {"counters compare unsigned", true, valid(0x80000000), valid(1), kA, kClean},
        {"only A valid", true, valid(3), invalid(), kA, kClean},
        {"only B valid, A's counter higher", true, invalid(50), valid(4), kB, kClean},
        {"none valid", true, invalid(), invalid(), kNone, {-200152, kFile, 567}},
        {"single copy valid", false, valid(5), invalid(), kA, kClean},
        {"single copy invalid is read all the same", false, invalid(), valid(9), kA, {200045, kFile, 595}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        EXPECT_EQ(tCopyChoice::chooseReadCopy(c.dual, c.a, c.b, status), c.read);
        EXPECT_EQ(reportOf(status), c.report);
    }
}

// A dual write goes to the copy a read would not pick, so the current data stays intact until the
// new copy is complete. Its counter is the read copy's plus one: 4 and 9 read B, so A is written
// with 10. With one copy the target is A, and 41 becomes 42 unless the status comes in with 200045
// or 200055.
TEST(tCopyChoice, WriteTable) {
    const struct {
        const char* name;
        bool dual;
        tState a, b;
        std::int32_t incoming;  // the code the status holds before the choice
        tCopyChoice::tCopy written;
        std::uint32_t counter;
        tReport report;
    } cases[] = {
        {"A 4, B 9: A with 10", true, valid(4), valid(9), 0, kA, 10, kClean},
        {"a tie at 7: A with 8", true, valid(7), valid(7), 0, kA, 8, kClean},
        {"A newer: B", true, valid(10), valid(9), 0, kB, 11, kClean},
        {"A 3, B erased: B with 4", true, valid(3), invalid(), 0, kB, 4, kClean},
        {"A invalid, B valid: A", true, invalid(), valid(2), 0, kA, 3, kClean},
        {"the counter wraps to 0", true, valid(0xFFFFFFFF), valid(5), 0, kB, 0, kClean},
        {"none valid", true, invalid(), invalid(), 0, kNone, 0, {-200152, kFile, 630}},
        // A dual copy advances under the single copy's warnings: a counter of 0 would lose the next
        // read choice to the older copy.
        {"dual under +200045", true, valid(4), valid(9), 200045, kA, 10, {200045, "test", 1}},
        {"dual under +200055", true, valid(3), invalid(), 200055, kB, 4, {200055, "test", 1}},
        {"single copy: its stored counter + 1", false, valid(6), invalid(), 0, kA, 7, kClean},
        {"single copy invalid: stored counter + 1", false, invalid(41), invalid(), 0, kA, 42, kClean},
        {"single copy under +200045 restarts at 0",
         false,
         invalid(41),
         invalid(),
         200045,
         kA,
         0,
         {200045, "test", 1}},
        {"single copy under +200055 restarts at 0", false, valid(41), invalid(), 200055, kA, 0, {200055, "test", 1}},
        {"single copy under another warning", false, valid(41), invalid(), 200046, kA, 42, {200046, "test", 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        if (c.incoming != 0) status.setCode(c.incoming, "qxvexork", "test", 1);
        const tCopyChoice::tWrite write = tCopyChoice::chooseWriteCopy(c.dual, c.a, c.b, status);
        EXPECT_EQ(write.copy, c.written);
        // With no copy chosen, the counter in the row is only a filler and is not compared.
        if (c.written != kNone) {
            EXPECT_EQ(write.counter, c.counter);
        }
        // An incoming warning must come out with its own file and line, so the choice may neither
        // clear nor replace it.
        EXPECT_EQ(reportOf(status), c.report);
    }
}

// Both copies are valid, so a clean status would give B for the read and A for the write; the
// negative code alone makes both calls answer no copy.
TEST(tCopyChoice, AnIncomingErrorChoosesNothing) {
    tStatus2 status;
    status.setCode(-1, "qxvexork", "test", 1);
    EXPECT_EQ(tCopyChoice::chooseReadCopy(true, valid(1), valid(2), status), kNone);
    EXPECT_EQ(tCopyChoice::chooseWriteCopy(false, valid(1), valid(2), status).copy, kNone);
    EXPECT_EQ(status.getCode(), -1);
}

}  // namespace
}  // namespace qxtest
