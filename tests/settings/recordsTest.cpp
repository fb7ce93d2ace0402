/*
 * Checks the settings records on their own: the rows they write by default, whether written bytes
 * read back equal, how equality treats fields, amounts and lists, and what a record holds after
 * memory or the stream runs out. Expected rows are compared with those a recording writer
 * collected through rowsOf, while round trips go through a byte stream writer and reader. Tests of
 * failed allocation arm the fault just before the call they examine and clear it before later work
 * that needs memory. A status has to be set back to 0 wherever an earlier step left an error in
 * it.
 */
#include "support/settingsWire.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tLeakCheckedTest.h"

#include "source/qxkavr/settings/tAIScanningFrontEndSettings.h"
#include "source/qxkavr/settings/tAOBankConfig.h"
#include "source/qxkavr/settings/tAOImmedTransferSettings.h"
#include "source/qxkavr/settings/tAORefactorMemoryMappedSettings.h"
#include "source/qxkavr/settings/tAO_DACConfig.h"
#include "source/qxkavr/settings/tInputDMATransferSettings.h"
#include "source/qxkavr/settings/tInputHWTSPControllerSettings.h"
#include "source/qxkavr/settings/tInputImmediateTransferSettings.h"
#include "source/qxkavr/settings/tInputTimingControllerSettings.h"
#include "source/qxkavr/settings/tKDX3CDIOImmedDigConfig.h"
#include "source/qxkavr/settings/tKDX3ChangeDetectionSettings.h"
#include "source/qxkavr/settings/tKDX3InputTimingConfig.h"
#include "source/qxkavr/settings/tOutputDMATransferSettings.h"
#include "source/qxkavr/settings/tOutputFIFOTransferSettings.h"
#include "source/qxkavr/settings/tOutputHWTSPControllerSettings.h"
#include "source/qxkavr/settings/tOutputTimingControllerSettings.h"
#include "source/qxkavr/settings/tRemotingCalibrationManagerSettings.h"

#include <qx/bench/testbench.h>
#include <qx/vux/tByteStreamReader.h>

#include <cstdint>
#include <functional>

namespace {

using namespace nQXVEXOR100;
using namespace qxtest;
using nQXVEXOP100::tAIScanningFrontEndConfig;
constexpr std::uint32_t kAll = 0xFFFFFFFF;

class tRecords : public qxtest::tLeakCheckedTest {};

// The status is taken by value, so an error raised while writing stays in here and the caller sees
// it only as rows that are missing. AFailedContainerRefusesStreamingAndCopiesCarryTheFlag relies
// on this: its own status is still 0 when it goes on to checkAllocation.
template <typename R> tWire rowsOf(const R& record, std::int32_t status = 0) {
    tRecordingWriter writer;
    record.writeExternal(writer, status);
    return writer.rows;
}
// Takes no arguments, so that an instantiation can stand in a table as a function and the record
// is built only when its case runs.
template <typename R> tWire defaultRows() { return rowsOf(R{}); }

// Each pv gives three rows, mantissa, exponent and unit, so the low bound of the range sits at
// rows 3 to 5 and the high bound at rows 6 to 8. The closing u32(0) is the count of the empty
// value list, which must stay last because a test below removes it with pop_back.
const tWire kDefaultEntry = u32(0) + u32(0) + u32(0) + pv(-10, 0, 1) + pv(10, 0, 1) + i32(0) + i32(257) + i32(0) +
                            repeat(4, u32(0)) + i32(4) + repeat(3, u32(0)) + i32(0) + pv(0, 0, 1) + i32(41) + i32(0) +
                            u32(0);

// The expected rows carry the width and sign of a field as well as its value, so a field that is
// moved, widened or given another default shows up as a mismatch. A change to a record's layout
// has to be made here and in the default streams of settingsCases.cpp, which hold many of the same
// rows.
TEST_F(tRecords, EveryRecordWritesItsDocumentedDefaultRows) {
    struct tCase {
        const char* what;
        std::function<tWire()> rows;
        tWire expected;
    } cases[] = {
        {"front-end entry", defaultRows<tAIScanningFrontEndConfig>, kDefaultEntry},
        {"channel list", defaultRows<tAIScanningFrontEndConfigList>, u32(0) + i32(0) + repeat(3, u32(0))},
        {"front-end params", defaultRows<tAIScanningFrontEndParams>, identifier() + u32(0) + u32(1) + u32(kAll)},
        {"change-detection config", defaultRows<tKDX3ChangeDetectionConfig>,
         u32(0) + i32(0) + repeat(3, u32(0)) + u16(0) + u16(0) + u32(0) + u32(0) + u64(0)},
        {"change-detection params", defaultRows<tKDX3ChangeDetectionParams>, identifier() + repeat(4, u32(kAll))},
        {"routing record of an output routable", defaultRows<tKDX3CDIOImmedDigConfig>, repeat(8, i32(0))},
        {"routing record of the input timing engine", defaultRows<tKDX3InputTimingConfig>, repeat(14, i32(0))},
        {"remoting calibration params", defaultRows<tRemotingCalibrationManagerParams>, u32(0) + guid() + str("")},
        {"DAC config", defaultRows<tAO_DACConfig>, u32(0) + i32(0) + i32(1) + i32(0) + i32(0) + i32(7)},
        {"bank config", defaultRows<tAOBankConfig>, u32(0) + i32(0)},
        {"AO immediate config", defaultRows<tAOImmedTransferConfig>, repeat(3, u32(0)) + u16(0)},
        {"AO immediate params", defaultRows<tAOImmedTransferParams>,
         u32(kAll) + u32(kAll) + str("") + u32(0) + u32(kAll) + u32(kAll)},
        {"memory-mapped config", defaultRows<tAORefactorMemoryMappedConfig>,
         u32(kAll) + u32(kAll) + u16(0) + u32(0) + u32(0) + u32(0)},
        {"input HWTSP config", defaultRows<tInputHWTSPControllerConfig>,
         u32(4) + u32(2) + u32(1) + u32(100) + u32(0) + u32(0) + i32(1) + i32(1) + repeat(4, u32(0)) + u32(0)},
        {"input HWTSP params", defaultRows<tInputHWTSPControllerParams>,
         identifier() + u32(kAll) + u32(kAll) + u32(0)},
        {"output HWTSP config", defaultRows<tOutputHWTSPControllerConfig>,
         u32(4) + u32(100) + u32(0) + i32(1) + i32(1) + u32(0)},
        {"output HWTSP params", defaultRows<tOutputHWTSPControllerParams>,
         identifier() + repeat(3, u32(kAll)) + u32(0)},
        {"input timing FIFO record", defaultRows<tInputTimingControllerNestedConfig>,
         i32(0) + u32(4) + repeat(5, u32(0)) + u64(0) + u32(0)},
        {"input timing params", defaultRows<tInputTimingControllerParams>,
         identifier() + repeat(4, u32(0)) + u32(kAll)},
        {"output timing params", defaultRows<tOutputTimingControllerParams>,
         identifier() + repeat(3, u32(0)) + u32(kAll)},
        {"input immediate config", defaultRows<tInputImmediateTransferConfig>,
         i32(1) + repeat(3, u32(0)) + u64(0) + u32(0) + repeat(4, u32(0)) + u32(1) + u32(0) + u32(0)},
        {"input immediate params", defaultRows<tInputImmediateTransferParams>,
         identifier() + u32(kAll) + str("") + u32(kAll) + u32(0) + u32(kAll)},
        {"output FIFO config", defaultRows<tOutputFIFOTransferConfig>, repeat(3, u32(0)) + u64(0)},
        {"output FIFO params", defaultRows<tOutputFIFOTransferParams>, u32(kAll) + u32(kAll)},
        {"input DMA config", defaultRows<tInputDMATransferConfig>, i32(2) + u32(0)},
        {"input DMA params", defaultRows<tInputDMATransferParams>, u32(kAll) + u32(kAll) + identifier() + u32(kAll)},
        {"output DMA config", defaultRows<tOutputDMATransferConfig>, i32(0) + u32(0) + i32(1) + u32(0) + u32(0)},
        {"output DMA params", defaultRows<tOutputDMATransferParams>, repeat(3, u32(kAll)) + identifier() + u32(kAll)},
    };
    // A mismatch does not end the loop, so one run reports every record that differs, named by the
    // trace.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.rows(), c.expected);
    }
}

TEST_F(tRecords, ContainersStreamTheirCountThenTheirElements) {
    tAIScanningFrontEndConfigList list;
    list.entries.append(tAIScanningFrontEndConfig{});
    list.entries[0].valueList.append(7u);
    list.entries[0].valueList.append(8u);
    list.settlingTime = 250;
    tWire entry = kDefaultEntry;
    // The default entry ends with the count 0 of its value list. That row goes, so that the
    // expected rows can continue with the count 2 and the values 7 and 8.
    entry.pop_back();
    // The outer count 1 comes first, then the entry with its nested list, and only then the list's
    // own fields, where the settling time 250 is the second row.
    EXPECT_EQ(rowsOf(list), u32(1) + entry + u32(2) + u32(7) + u32(8) + i32(0) + u32(250) + u32(0) + u32(0));
    // The unit 0xFFFE travels as -2 and reads back as 0xFFFE.
    tAIScanningFrontEndConfig odd;
    odd.inputRange = {{-500, -3, 0xFFFE}, {500, -3, 0xFFFE}};
    // Row 5 is the unit of the low bound: three u32 rows come first, then the mantissa at 3 and
    // the exponent at 4. As a signed 16-bit number 0xFFFE is 65534 - 65536 = -2.
    EXPECT_EQ(rowsOf(odd)[3 + 2], "I16 -2");
    nQXVUX100::tByteStreamWriter writer;
    std::int32_t status = 0;
    odd.writeExternal(writer, status);
    tAIScanningFrontEndConfig back;
    nQXVUX100::tByteStreamReader reader(writer.getBytes().data(), writer.getBytes().size());
    back.readExternal(reader, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(back.inputRange.high.unit, 0xFFFE);
}

// The value is a signed whole part and a 64-bit fraction counted in steps of 2^-64, so
// 0x8000000000000000 is one half. Each part is split with its upper 32 bits first. Minus one is
// the whole part -1 with fraction 0, which gives two words with all bits set and then two zeros.
TEST_F(tRecords, FixedPointValuesTravelAsFourWordsMostSignificantFirst) {
    struct tCase {
        const char* what;
        nSettingsField::tFixedPoint value;
        tWire words;
    } cases[] = {
        {"one second", {1, 0}, u32(0) + u32(1) + u32(0) + u32(0)},
        {"one and a half", {1, 0x8000000000000000ull}, u32(0) + u32(1) + u32(0x80000000u) + u32(0)},
        {"minus one", {-1, 0}, u32(kAll) + u32(kAll) + u32(0) + u32(0)},
        {"every word",
         {0x0102030405060708, 0x090A0B0C0D0E0F10ull},
         u32(0x01020304) + u32(0x05060708) + u32(0x090A0B0C) + u32(0x0D0E0F10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tInputHWTSPControllerConfig hwtsp;
        hwtsp.samplePeriod = c.value;
        const tWire rows = rowsOf(hwtsp);
        // Eight rows stand before the sample period in this record, so its four words are rows 8
        // to 11.
        EXPECT_EQ(tWire(rows.begin() + 8, rows.begin() + 12), c.words);
        tInputImmediateTransferConfig immediate;
        immediate.sampleInterval = c.value;
        const tWire more = rowsOf(immediate);
        // Six rows stand before the interval here: one i32, three u32, a u64 that counts as a
        // single row, and one more u32.
        EXPECT_EQ(tWire(more.begin() + 6, more.begin() + 10), c.words);
        nQXVUX100::tByteStreamWriter writer;
        std::int32_t status = 0;
        hwtsp.writeExternal(writer, status);
        tInputHWTSPControllerConfig back;
        nQXVUX100::tByteStreamReader reader(writer.getBytes().data(), writer.getBytes().size());
        back.readExternal(reader, status);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(back == hwtsp);
    }
}

TEST_F(tRecords, EqualityComparesEveryFieldAndValuesByTheirAmount) {
    // Builds the range from -m to +m times ten to the power e. With (10, 0) and (10000, -3) both
    // sides are 10 units wide, so they must compare equal although neither number matches.
    const auto entryWithRange = [](std::int32_t m, std::int16_t e) {
        tAIScanningFrontEndConfig entry;
        entry.inputRange = {{-m, e, 1}, {m, e, 1}};
        return entry;
    };
    EXPECT_TRUE(entryWithRange(10, 0) == entryWithRange(10000, -3));
    EXPECT_FALSE(entryWithRange(3, 0) == entryWithRange(3, 1));  // +-3 V is not +-30 V
    {
        // A failed range alignment does not spill into the excitation's comparison.
        tAIScanningFrontEndConfig a, b;
        // 20 times 10^-3 and 20000 times 10^-6 are both 0.02, so the two excitations are equal
        // until their kinds differ.
        a.excitation.value = {20, -3, 2};
        b.excitation.value = {20000, -6, 2};
        EXPECT_TRUE(a == b);
        b.excitation.kind = 1;
        EXPECT_FALSE(a == b);
    }
    tAIScanningFrontEndConfigList listA, listB;
    EXPECT_TRUE(listA == listB);
    listB.settlingTime = 1;
    EXPECT_FALSE(listA == listB);
    // The settling time goes back to its default first, so that only the number of entries can
    // make the next comparison fail.
    listB.settlingTime = 0;
    listB.entries.append(tAIScanningFrontEndConfig{});
    EXPECT_FALSE(listA == listB);
    tAIScanningFrontEndParams paramsA, paramsB;
    // Zero is the change here, because this field does not start at zero.
    paramsB.paramsValue3 = 0;
    EXPECT_FALSE(paramsA == paramsB);
    tKDX3ChangeDetectionConfig configA, configB;
    configB.pfiFallingEdgeLines = 1;
    EXPECT_FALSE(configA == configB);
    // Each turn starts from a fresh pair and alters one word of b, so a comparison that left out
    // any of the four would answer true on that turn.
    for (int word = 0; word < 4; ++word) {
        SCOPED_TRACE(word);
        tKDX3ChangeDetectionParams a, b;
        std::uint32_t* words[] = {&b.schedulerSupervisorIndex, &b.readableSupervisorIndex, &b.paramsValue3,
                                  &b.paramsValue4};
        *words[word] = 5;
        EXPECT_FALSE(a == b);
    }
    tRemotingCalibrationManagerParams remoteA, remoteB;
    remoteB.paramsString.assign("x", 1);
    EXPECT_FALSE(remoteA == remoteB);
}

// Containers and strings: equal only with equal counts and elements in order; assigned to
// themselves (by copy or by move) they keep what they hold.
TEST_F(tRecords, ContainersAndStringsCompareByElementAndSurviveSelfAssignment) {
    // One list starts as a prefix of the other and is compared from both sides. A comparison that
    // ran only to the end of its left operand would call {1} and {1, 2} equal.
    tRecordVector<std::uint32_t> shorter, longer;
    shorter.append(1u);
    longer.append(1u);
    longer.append(2u);
    EXPECT_FALSE(shorter == longer);
    EXPECT_FALSE(longer == shorter);
    // The lists are now {1, 3} and {1, 2}: the counts agree and the last element alone decides.
    shorter.append(3u);
    EXPECT_FALSE(shorter == longer);
    EXPECT_FALSE(nSettingsField::equal(shorter, longer));
    longer[1] = 3u;
    EXPECT_TRUE(shorter == longer);
    EXPECT_TRUE(nSettingsField::equal(shorter, longer));

    tRecordVector<std::uint32_t>& same = shorter;
    // Both sides are the same object. An assignment that emptied its target before copying would
    // leave nothing to copy, and the list would no longer equal {1, 3}.
    shorter = same;
    EXPECT_TRUE(shorter == longer);
    tSettingsString<char> text;
    // The count 41 is the length of the text without its terminating null.
    ASSERT_TRUE(text.assign("a name long enough for storage of its own", 41));
    tSettingsString<char>& alias = text;
    text = alias;
    EXPECT_STREQ(text.c_str(), "a name long enough for storage of its own");
    text = std::move(alias);
    EXPECT_STREQ(text.c_str(), "a name long enough for storage of its own");
    EXPECT_FALSE(text.allocationFailed());
}

TEST_F(tRecords, RoutingRecordsTakeKnownTerminalCodesOnly) {
    // Output routable: terminal code -> route (1 to 8).
    const int outputRoute[8] = {7, 8, 5, 6, 3, 4, 1, 2};
    for (std::uint32_t code = 0; code < 20; ++code) {
        SCOPED_TRACE(code);
        tKDX3CDIOImmedDigConfig record;
        record.connect(code, 77);
        const std::int32_t routes[8] = {record.route1, record.route2, record.route3, record.route4,
                                        record.route5, record.route6, record.route7, record.route8};
        // For code 3 the table gives route 6, so routes[5] must hold 77 and the other seven 0. The
        // test code < 8 comes first and keeps codes 8 to 19 from indexing the table; for them all
        // eight routes stay 0.
        for (int r = 0; r < 8; ++r) EXPECT_EQ(routes[r], code < 8 && outputRoute[code] == r + 1 ? 77 : 0);
    }
    // Input timing engine: terminal code -> route (1 to 14), 0 for none.
    const int inputRoute[16] = {12, 13, 10, 11, 1, 2, 5, 6, 3, 4, 7, 8, 9, 0, 0, 14};
    for (std::uint32_t code = 0; code < 20; ++code) {
        SCOPED_TRACE(code);
        tKDX3InputTimingConfig record;
        record.connect(code, -5);
        // routeWord counts from 0, so route n is word n - 1: code 15 gives route 14, which is word
        // 13. Codes 13 and 14 map to 0, which equals no r + 1, so they must leave every route at
        // 0.
        for (std::uint32_t r = 0; r < 14; ++r)
            EXPECT_EQ(*record.routeWord(r), code < 16 && inputRoute[code] == static_cast<int>(r) + 1 ? -5 : 0);
    }
    tKDX3InputTimingConfig record;
    EXPECT_EQ(record.routeWord(14), nullptr);
    // No list, whatever its count, connects nothing.
    tKDX3CDIOImmedDigConfig none;
    none.connectAll(nullptr, 3);
    EXPECT_TRUE(none == tKDX3CDIOImmedDigConfig{});
}

TEST_F(tRecords, AnAllFieldsEntryTakesDefaultsForMissingRangeAndExcitation) {
    const nQXVEXORLP100::tInterval range{{-5, 0, 1}, {5, 0, 1}};
    const nSettingsField::tExcitation excitation{3, {4, -3, 2}};
    tRecordVector<std::uint32_t> values;
    values.append(9u);
    std::int32_t status = 0;
    const tAIScanningFrontEndConfig full(1, 2, 3, &range, 4, 5, status, 7, 8, 9, 10, 11, 12, 13, 14, &excitation, 17,
                                         18, values, 15);
    // The rows do not follow the order of the arguments. The last argument, 15, is written right
    // after 14 and ahead of the excitation, while the value list closes the entry with its count 1
    // and its element 9.
    EXPECT_EQ(rowsOf(full), u32(1) + u32(2) + u32(3) + pv(-5, 0, 1) + pv(5, 0, 1) + i32(4) + i32(5) + i32(7) +
                                u32(8) + u32(9) + u32(10) + u32(11) + i32(12) + u32(13) + u32(14) + u32(15) + i32(3) +
                                pv(4, -3, 2) + i32(17) + i32(18) + u32(1) + u32(9));
    const tAIScanningFrontEndConfig missing(1, 2, 3, nullptr, 4, 5, status, 7, 8, 9, 10, 11, 12, 13, 14, nullptr, 17,
                                            18, values, 15);
    EXPECT_TRUE(missing.inputRange.high.mantissa == 10 && missing.excitation.kind == 0);
    // With an error already in the status, the constructor must fall back to the default range and
    // excitation although both pointers are valid.
    status = -1;
    const tAIScanningFrontEndConfig failed(1, 2, 3, &range, 4, 5, status, 7, 8, 9, 10, 11, 12, 13, 14, &excitation,
                                           17, 18, values, 15);
    EXPECT_EQ(failed.inputRange.high.mantissa, 10);
    EXPECT_EQ(failed.excitation.kind, 0);
}

TEST_F(tRecords, ACountBeyondThirtyTwoBitsIsRefusedBeforeAnythingIsWritten) {
    tRecordingWriter writer;
    std::int32_t status = 0;
    // 0x100000000 is the first count that needs a 33rd bit. 0xFFFFFFFF, tried next, is the largest
    // that still fits in the u32 written for it.
    nSettingsField::writeCount(writer, 0x100000000ull, status);
    EXPECT_EQ(status, -50175);
    EXPECT_TRUE(writer.rows.empty());
    status = 0;
    nSettingsField::writeCount(writer, 0xFFFFFFFFull, status);
    EXPECT_EQ(writer.rows, u32(kAll));
}

TEST_F(tRecords, AFailedContainerRefusesStreamingAndCopiesCarryTheFlag) {
    tOutputHWTSPControllerConfig config;
    // The very next allocation fails, which is the one append needs for the list's first element.
    qxbench::failNthAllocation(1);
    // The growth fails: the element is not appended and the caller is told.
    EXPECT_FALSE(config.channelOrder.append(1u));
    qxbench::clearAllocationFaults();
    EXPECT_EQ(config.channelOrder.size(), 0u);
    std::int32_t status = 0;
    // No row at all may appear, not even those of the plain fields. A stream cut off at the list
    // could not be told from a damaged one.
    EXPECT_TRUE(rowsOf(config, status).empty());
    config.checkAllocation(status);
    EXPECT_EQ(status, -50352);
    nQXHLOG100::tStatus2 validated;
    config.validate(validated);
    EXPECT_EQ(validated.getCode(), -50352);
    // Memory is available again here, so the flag found in the copy can only come from its source
    // and not from a new failure.
    const tOutputHWTSPControllerConfig copy = config;
    status = 0;
    copy.checkAllocation(status);
    EXPECT_EQ(status, -50352);
    // Reading into it is refused too; the flag stays.
    const std::uint8_t bytes[32] = {};
    nQXVUX100::tByteStreamReader reader(bytes, sizeof bytes);
    status = 0;
    config.readExternal(reader, status);
    EXPECT_EQ(status, -50352);
    // Nothing was taken from the stream, so the refusal comes before the first field is read.
    EXPECT_EQ(reader.getRemaining(), sizeof bytes);
    // Records without a container or string have nothing to report.
    tAIScanningFrontEndParams params;
    nQXHLOG100::tStatus2 clean;
    params.validate(clean);
    EXPECT_EQ(clean.getCode(), 0);
}

// A list longer than the room a read makes at first (64 KiB of elements) grows as it is read: every
// element arrives, in order.
TEST_F(tRecords, AListLongerThanTheFirstRoomIsReadWhole) {
    // That is 16384 elements of four bytes, which fill 64 KiB exactly, plus 3 more that force a
    // growth. The last element is 16386 * 7 = 114702.
    constexpr std::uint32_t kCount = 65536 / sizeof(std::uint32_t) + 3;
    tOutputHWTSPControllerConfig written;
    for (std::uint32_t i = 0; i < kCount; ++i) ASSERT_TRUE(written.channelOrder.append(i * 7));
    nQXVUX100::tByteStreamWriter writer;
    std::int32_t status = 0;
    written.writeExternal(writer, status);
    ASSERT_EQ(status, 0);
    tOutputHWTSPControllerConfig read;
    nQXVUX100::tByteStreamReader reader(writer.getBytes().data(), writer.getBytes().size());
    read.readExternal(reader, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(read.channelOrder.size(), kCount);
    EXPECT_EQ(read.channelOrder[kCount - 1], (kCount - 1) * 7);
    EXPECT_TRUE(read.channelOrder == written.channelOrder);
    EXPECT_EQ(reader.getRemaining(), 0u);
}

// Memory running short while a list longer than the first room is read, at the first room or at the
// growth past it: -50352, and the record keeps what it held.
TEST_F(tRecords, AListThatCannotGetRoomAsItIsReadLeavesTheRecordAsItWas) {
    constexpr std::uint32_t kCount = 65536 / sizeof(std::uint32_t) + 3;
    tOutputHWTSPControllerConfig written;
    for (std::uint32_t i = 0; i < kCount; ++i) ASSERT_TRUE(written.channelOrder.append(i * 7));
    nQXVUX100::tByteStreamWriter writer;
    std::int32_t status = 0;
    written.writeExternal(writer, status);
    ASSERT_EQ(status, 0);
    tOutputHWTSPControllerConfig read;
    // One element that the stream's list does not start with, so that kept contents can be told
    // from a partly stored read.
    ASSERT_TRUE(read.channelOrder.append(5u));
    qxtest::tAllocationFaultWalk walk;
    // The walk makes a further allocation fail on each turn until a read gets through without
    // being struck. That last read must succeed in full and ends the loop.
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        // Each turn needs a new reader at the first byte, because the failed read before it has
        // already used up part of the stream.
        nQXVUX100::tByteStreamReader reader(writer.getBytes().data(), writer.getBytes().size());
        status = 0;
        read.readExternal(reader, status);
        if (!walk.struck()) {
            EXPECT_EQ(status, 0);
            EXPECT_TRUE(read.channelOrder == written.channelOrder);
            break;
        }
        EXPECT_EQ(status, -50352);
        ASSERT_EQ(read.channelOrder.size(), 1u);
        EXPECT_EQ(read.channelOrder[0], 5u);
        // The old contents are whole, so the list must not be flagged. A flag would also make the
        // next turn's read fail at once, before it reached the allocation that turn is about.
        EXPECT_FALSE(read.channelOrder.allocationFailed());
    }
    // One failure for the first room and one for the growth past it. A change in how the list gets
    // its room while reading changes this number.
    EXPECT_EQ(walk.failures(), 2u);
}

// A string that lost its text to a failed assignment hands the flag on to every copy, though the copy's
// own (empty) text was stored: a copied record still reports -50352.
TEST_F(tRecords, ACopyOfAStringThatLostItsTextCarriesTheFlag) {
    tRemotingCalibrationManagerParams params;
    qxbench::failNthAllocation(1);
    EXPECT_FALSE(params.paramsString.assign("a name long enough for storage of its own", 41));
    qxbench::clearAllocationFaults();
    ASSERT_TRUE(params.paramsString.allocationFailed());
    const tRemotingCalibrationManagerParams constructed(params);
    tRemotingCalibrationManagerParams assigned;
    // The target starts with a text of its own, which the assignment has to replace with the empty
    // text and the flag.
    ASSERT_TRUE(assigned.paramsString.assign("x", 1));
    assigned = params;
    const tRemotingCalibrationManagerParams* const copies[] = {&constructed, &assigned};
    for (const tRemotingCalibrationManagerParams* copy : copies) {
        EXPECT_TRUE(copy->paramsString.allocationFailed());
        EXPECT_EQ(copy->paramsString.size(), params.paramsString.size());
        std::int32_t status = 0;
        copy->checkAllocation(status);
        EXPECT_EQ(status, -50352);
    }
}

// A list that cannot get its first room ends the read at its count: -50352 at once, neither its
// elements nor the field after it are taken from the stream, and the record keeps what it held.
TEST_F(tRecords, AListWithoutItsFirstRoomEndsTheReadAtItsCount) {
    tAORefactorMemoryMappedConfig written;
    for (std::uint32_t word : {0x11u, 0x22u, 0x33u}) ASSERT_TRUE(written.mappedWords.append(word));
    written.mappedValue4 = 0x44;
    nQXVUX100::tByteStreamWriter writer;
    std::int32_t status = 0;
    written.writeExternal(writer, status);
    ASSERT_EQ(status, 0);
    tAORefactorMemoryMappedConfig read;
    nQXVUX100::tByteStreamReader reader(writer.getBytes().data(), writer.getBytes().size());
    // Armed only after the reader exists, so that the first allocation to fail is the one made
    // inside readExternal for the list.
    qxbench::failNthAllocation(1);
    read.readExternal(reader, status);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(status, -50352);
    // The three elements and the last field are still in the stream.
    EXPECT_EQ(reader.getRemaining(), 4 * sizeof(std::uint32_t));
    EXPECT_TRUE(read == tAORefactorMemoryMappedConfig{});
}


// A fixed-point value whose four words the stream cannot give in full keeps what it held: a word
// read before the stream ran out does not reach it.
TEST_F(tRecords, AFixedPointCutShortInTheStreamKeepsItsValue) {
    const nSettingsField::tFixedPoint written{0x0102030405060708, 0x090A0B0C0D0E0F10ull};
    nQXVUX100::tByteStreamWriter writer;
    std::int32_t status = 0;
    nSettingsField::write(writer, written, status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(writer.getBytes().size(), 16u);
    // Both parts differ from the written value. After 8 bytes the whole part has arrived complete,
    // and a read that stored it early would show here as something other than 5.
    const nSettingsField::tFixedPoint held{5, 6};
    // Each word takes four bytes. The sizes 0, 4, 8 and 12 end between words, 14 ends inside the
    // fourth word, and only 16 holds the whole value.
    for (const std::size_t bytes : {0u, 4u, 8u, 12u, 14u, 16u}) {
        SCOPED_TRACE(bytes);
        nQXVUX100::tByteStreamReader reader(writer.getBytes().data(), bytes);
        nSettingsField::tFixedPoint read = held;
        std::int32_t readStatus = 0;
        nSettingsField::read(reader, read, readStatus);
        EXPECT_EQ(readStatus, bytes == 16 ? 0 : nQXVUX100::kStreamEnd);
        EXPECT_TRUE(read == (bytes == 16 ? written : held));
    }
}

// A fixed-point value written on an error status adds nothing, even to a writer that would take
// words regardless of the status.
TEST_F(tRecords, AFixedPointWrittenOnAnErrorStatusWritesNoWord) {
    // It appends each word without looking at the status, so the rows stay empty only if the
    // fixed-point write itself stops on the error.
    struct tHeedlessWriter : tRecordingWriter {
        void writeU32(std::uint32_t v, std::int32_t&) override { rows = rows + u32(v); }
    } writer;
    std::int32_t status = -7;
    nSettingsField::write(writer, nSettingsField::tFixedPoint{1, 2}, status);
    EXPECT_EQ(writer.rows, tWire{});
    EXPECT_EQ(status, -7);
}

// Room for the most elements whose bytes a size_t still counts is asked of the allocator; one more is
// refused before the allocator is asked. Both leave the container empty and flagged.
TEST_F(tRecords, AReservationTooLargeForItsBytesIsRefusedBeforeTheAllocatorIsAsked) {
    // With a 64-bit size_t this is 2^62 - 1 elements, or 2^64 - 4 bytes. One element more makes
    // the product 2^64, which wraps to 0, so the count has to be checked before it is multiplied.
    constexpr std::size_t kMost = SIZE_MAX / sizeof(std::uint32_t);
    struct tCase {
        std::size_t count;
        std::size_t requested;  // bytes asked of the allocator, 0 for none
    } const cases[] = {{kMost, kMost * sizeof(std::uint32_t)}, {kMost + 1, 0}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.count);
        tRecordVector<std::uint32_t> vector;
        qxbench::resetLargestAllocationRequest();
        qxbench::failNthAllocation(1);  // what is asked for fails at once, without touching memory
        EXPECT_FALSE(vector.reserve(c.count));
        EXPECT_EQ(qxbench::largestAllocationRequest(), c.requested);
        // In the second case no allocation was made and the fault is still armed, so it has to be
        // cleared before the next turn.
        qxbench::clearAllocationFaults();
        EXPECT_TRUE(vector.allocationFailed());
        EXPECT_TRUE(vector.empty());
    }
}

}  // namespace
