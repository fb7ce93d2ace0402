/*
 * Checks how a status record takes, keeps and passes on an error, whether it is set by code,
 * merged, dumped as text, converted to a tStatus2 or filled in by a failing allocator. One rule
 * runs through these paths: a warning gives way to an error, and the first error stays. Records
 * built with kExtended also carry a location and a stack, while the default form carries a code.
 * The tests share no records, so their order does not matter.
 */
#include "support/tBenchTest.h"

#include "qxadub/protons/memoryAllocation.h"
#include "qxadub/protons/status/tStatus.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using nQXVEXOR100::nQXADUBS100::tStatus;
using tALStatus = qxtest::tBenchTest;

TEST_F(tALStatus, ExtendedRecordKeepsLocationWithinItsFields) {
    struct tCase {
        std::size_t pathLength;
        std::string expected;  // built from the path below
    };
    std::string path100(100, 'p');
    // The pieces are 49 + 6 + 46 = 101 characters, one more than the longest path expected back
    // unchanged. The record should then hold the first 49 characters, "..", and the last 52.
    std::string path101 = std::string(49, 'a') + "MIDDLE" + std::string(46, 'z');
    path101 = path101.substr(0, 101);
    ASSERT_EQ(path101.size(), 101u);
    const std::pair<std::string, std::string> cases[] = {
        {path100, path100},
        {path101, path101.substr(0, 49) + ".." + path101.substr(101 - 49)},
    };
    for (const auto& [path, expected] : cases) {
        // A fresh record for each path, because a record that already holds an error would refuse
        // the second setCode.
        tStatus status(tStatus::kExtended);
        EXPECT_TRUE(status.setCode(-52005, "qxvexorkABC", path.c_str(), 721));
        EXPECT_EQ(std::string(status.file), expected) << path.size();
        EXPECT_STREQ(status.component, "qxvexorkA");  // the first 9 characters
        EXPECT_EQ(status.line, 721u);
    }
}

// The return value of setCode tells whether the code was taken, so the calls must run in this
// order: each one meets the state the last one left.
TEST_F(tALStatus, MergeRuleAndCodeOnlyForm) {
    tStatus status;
    EXPECT_FALSE(status.setCode(0, "c", "f", 1));
    EXPECT_TRUE(status.setCode(+52012, "c", "f", 1));
    EXPECT_FALSE(status.setCode(+52013, "c", "f", 1));  // a second warning does not replace the first
    EXPECT_TRUE(status.setCode(-52000, "c", "f", 1));
    EXPECT_FALSE(status.setCode(-52005, "c", "f", 1));  // the first error stays
    EXPECT_EQ(status.code, -52000);
    EXPECT_STREQ(status.getFileName(), "");
    char text[256];
    // dump returns the number of characters written, without a terminator: 34 for this text. A
    // buffer of 10 cannot hold them, and the result is then -1 rather than a shortened text.
    const auto n = nQXVEXOR100::nQXADUBS100::dump(status, text, sizeof text);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(n)), "\ntStatus contents:\n\tcode = -52000\n");
    EXPECT_EQ(nQXVEXOR100::nQXADUBS100::dump(status, text, 10), -1);
}

TEST_F(tALStatus, MergeCopiesStackUpToTheEndWord) {
    tStatus from(tStatus::kExtended);
    from.setCode(-52017, "qxvexork", "qxadub/protons/DREVOK/tDREVOKSGL", 600);
    from.stack[0] = 0xA;
    from.stack[1] = 0xB;
    from.stack[2] = 0;
    // The zero word ends the stack. The 0xD behind it is there to show that merge stops at the
    // zero.
    from.stack[3] = 0xD;
    tStatus into(tStatus::kExtended);
    // A marker at the index just past the end word; it would become 0xD if merge copied the whole
    // array.
    into.stack[3] = 0x77;
    EXPECT_TRUE(into.merge(from));
    EXPECT_EQ(into.code, -52017);
    EXPECT_EQ(into.stack[0], 0xAu);
    EXPECT_EQ(into.stack[1], 0xBu);
    EXPECT_EQ(into.stack[2], 0u);
    EXPECT_EQ(into.stack[3], 0x77u);  // nothing past the end word
    char text[512];
    const auto n = nQXVEXOR100::nQXADUBS100::dump(into, text, sizeof text);
    // The end word is printed as well, so a stack of two entries gives three lines.
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(n)),
              "\ntStatus contents:\n\tcode = -52017\n\tcomponent name = qxvexork\n"
              "\tfile name: qxadub/protons/DREVOK/tDREVOKSGL\n\tline number = 600\n\tstack trace:\n"
              "\t\t0x000000000000000a\n\t\t0x000000000000000b\n\t\t0x0000000000000000\n");
}

TEST_F(tALStatus, ConversionIntoStatus2FollowsTheMergeRule) {
    tStatus extended(tStatus::kExtended);
    extended.setCode(-52000, "qxvexork", "qxadub/quarks/memory", 594);
    nQXHLOG100::tStatus2 target;
    nQXVEXOR100::nQXADUBS100::convertToStatus2(extended, target);
    ASSERT_NE(target.description, nullptr);
    EXPECT_EQ(target.code, -52000);
    EXPECT_EQ(target.description->getLineNumber(), 594u);
    EXPECT_STREQ(target.description->getFileName(), "qxadub/quarks/memory");

    tStatus codeOnly;
    // Setting the field directly bypasses setCode, so this record has an error but no location.
    codeOnly.code = -52005;
    nQXVEXOR100::nQXADUBS100::convertToStatus2(codeOnly, target);
    EXPECT_EQ(target.code, -52000);  // an existing error stays

    nQXHLOG100::tStatus2 warned;
    // The warning brings its own line number, 1. After the conversion the line must read 0, or the
    // new error would be reported at the old warning's place.
    warned.setCode(+50202, "qxvexork", "x", 1);
    nQXVEXOR100::nQXADUBS100::convertToStatus2(codeOnly, warned);
    EXPECT_EQ(warned.code, -52005);
    EXPECT_STREQ(warned.description->getComponentName(), "");
    EXPECT_EQ(warned.description->getLineNumber(), 0u);
}

// A 64-bit code outside the 32-bit range keeps its kind when it becomes a tStatus2: an error stays an
// error, a warning a warning; codes that fit are taken as they are.
TEST_F(tALStatus, ACodeBeyond32BitsKeepsItsKind) {
    struct tCase {
        std::int64_t code;
        std::int32_t converted;
    };
    // Plain truncation would change the meaning: -4294967296 has 32 zero low bits and would read
    // as success, and 2147483648 would turn negative. Values out of range go to the nearest limit
    // instead.
    const tCase cases[] = {
        {-4294967296, INT32_MIN}, {-2147483649, INT32_MIN}, {INT32_MIN, INT32_MIN}, {2147483648, INT32_MAX},
        {4294967296, INT32_MAX},  {INT32_MAX, INT32_MAX},   {-52000, -52000},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.code);
        tStatus record;
        record.code = c.code;
        nQXHLOG100::tStatus2 target;
        nQXVEXOR100::nQXADUBS100::convertToStatus2(record, target);
        EXPECT_EQ(target.code, c.converted);
        EXPECT_EQ(target.isFatal(), record.isFatal());
    }
}

TEST_F(tALStatus, AllocatorsReportIntoTheRecord) {
    const auto live = qxbench::liveAllocations();
    tStatus failed;
    failed.code = -52008;
    qxbench::failNthAllocation(1000);  // count attempts only
    // The initialiser must not run on a null result; C++ skips it only if the chosen operator new
    // is declared non-throwing.
    EXPECT_EQ(new (failed, 0) int(1), nullptr);
    EXPECT_EQ(qxbench::allocationAttempts(), 0u);  // an error status allocates nothing

    tStatus status(tStatus::kExtended);
    qxbench::failNthAllocation(1);
    EXPECT_EQ(new (status, 0) std::uint64_t[4], nullptr);
    EXPECT_EQ(status.code, -52000);
    EXPECT_EQ(status.line, 342u);

    // With no status to report into, a null result is the only sign of failure. The fault hits
    // just the first attempt, so the next call succeeds.
    qxbench::failNthAllocation(1);
    EXPECT_EQ(nQXVEXOR100::nQXADUBS100::createStatus(), nullptr);
    tStatus* made = nQXVEXOR100::nQXADUBS100::createStatus();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->size, 16u);
    EXPECT_EQ(made->code, 0);
    nQXVEXOR100::nQXADUBS100::destroyStatus(made);
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
