// The two block checks every supervisor command runs: a missing block, and the block status of a
// group of reads or writes.
#include "source/qxkavr/tParameterBlockValidateHelper.h"

#include "support/tReport.h"

#include "qxquarl/status/tReportSource.h"

#include <qx/ven/iControlParameterBlock.h>

#include <gtest/gtest.h>

namespace {

using nQXVEXOR100::tParameterBlockValidateHelper;
using qxtest::reportOf;
using qxtest::tReport;

constexpr const char* kHelper = "qxkavr/tParameterBlockValidateHelper";
// Its file text differs from kHelper, so a comparison can tell a report that was kept from one the
// helper made.
constexpr nQXQuarl000::tReportSource kEarlier("tests/earlier");

// What the caller's status holds on entry.
enum class tEntry { kClean, kWarning, kError };

// Brings a fresh status into the row's entry state by reporting through kEarlier: a positive code
// for the warning, a negative one for the error. For kClean neither branch runs and the status
// stays as constructed.
void enter(nQXHLOG100::tStatus2& status, tEntry entry) {
    if (entry == tEntry::kWarning) kEarlier.report(status, 200045, 7);
    if (entry == tEntry::kError) kEarlier.report(status, -50003, 9);
}

// Code, file and line must match what enter() reports. If only one side changes, the rows that
// expect the caller's report to survive fail.
const tReport kEarlierWarning{200045, "tests/earlier", 7};
const tReport kEarlierError{-50003, "tests/earlier", 9};

// An error already in the status outlasts the null check, while a warning gives way to the new
// error. With a block present, the status stays as it came in.
TEST(tParameterBlockValidateHelper, NullBlockIsAMissingObjectAtLine30) {
    std::uint8_t bytes[4] = {};
    nQXVEN100::tControlParameterBlock block(bytes, sizeof bytes);
    struct tCase {
        const char* what;
        const nQXVEN100::iControlParameterBlock* block;
        tEntry entry;
        tReport expected;
    } const cases[] = {
        {"null block", nullptr, tEntry::kClean, {-50004, kHelper, 30}},
        {"null block after a warning", nullptr, tEntry::kWarning, {-50004, kHelper, 30}},
        {"null block after an error", nullptr, tEntry::kError, kEarlierError},
        {"a block", &block, tEntry::kClean, qxtest::kClean},
        {"a block after a warning", &block, tEntry::kWarning, kEarlierWarning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new status for each row keeps one row's report from deciding the next.
        nQXHLOG100::tStatus2 status;
        enter(status, c.entry);
        tParameterBlockValidateHelper::checkNotNull(c.block, status);
        EXPECT_EQ(reportOf(status), c.expected);
    }
}

// The rows fix an order of precedence: the caller's error wins over any block status tried here, a
// block error or block end replaces a caller's warning, and other block warnings change nothing.
// Both 88800 and -88800 become -50150, whereas -50352 keeps its own code.
TEST(tParameterBlockValidateHelper, BlockEndInEitherFormIsAnInvalidArgumentAtLine61) {
    struct tCase {
        const char* what;
        std::int32_t blockStatus;
        tEntry entry;
        tReport expected;
    } const cases[] = {
        {"clean reads", 0, tEntry::kClean, qxtest::kClean},
        {"clean reads leave the caller's warning", 0, tEntry::kWarning, kEarlierWarning},
        {"past the end, the block's error", -88800, tEntry::kClean, {-50150, kHelper, 61}},
        {"past the end, as a warning", 88800, tEntry::kClean, {-50150, kHelper, 61}},
        {"past the end replaces a warning", -88800, tEntry::kWarning, {-50150, kHelper, 61}},
        {"past the end after an error", 88800, tEntry::kError, kEarlierError},
        {"another warning is dropped", 200060, tEntry::kClean, qxtest::kClean},
        {"another warning leaves the caller's", 200060, tEntry::kWarning, kEarlierWarning},
        {"another error is kept as it is", -50352, tEntry::kClean, {-50352, "", 0}},
        {"another error replaces a warning", -50352, tEntry::kWarning, {-50352, "", 0}},
        {"another error after an error", -50352, tEntry::kError, kEarlierError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        nQXHLOG100::tStatus2 status;
        enter(status, c.entry);
        tParameterBlockValidateHelper::checkBlockStatus(c.blockStatus, status);
        qxtest::expectReport(status, c.expected.code, c.expected.file.c_str(), c.expected.line);
    }
}

// A read past the end of a real block reaches the caller as -50150 at line 61, and reads that fit
// leave it clean.
TEST(tParameterBlockValidateHelper, ReadsPastARealBlockEndFailTheCommand) {
    // Six bytes hold one whole 32-bit word. The first read takes bytes 0 to 3; the second would
    // need bytes 4 to 7, but only two are left.
    std::uint8_t bytes[6] = {1, 0, 0, 0, 2, 0};
    for (const int words : {1, 2}) {
        SCOPED_TRACE(words);
        // Built anew in each pass, so that reading starts at the first byte again.
        nQXVEN100::tControlParameterBlock block(bytes, sizeof bytes);
        // Shared by the reads of one pass and checked once after the last, as for a group of
        // reads.
        std::int32_t blockStatus = 0;
        for (int i = 0; i < words; ++i) block.readU32(blockStatus);
        nQXHLOG100::tStatus2 status;
        tParameterBlockValidateHelper::checkBlockStatus(blockStatus, status);
        // The parentheses around the tReport keep the macro from splitting its braces at the
        // commas.
        EXPECT_EQ(reportOf(status), words == 1 ? qxtest::kClean : (tReport{-50150, kHelper, 61}));
    }
}

}  // namespace
