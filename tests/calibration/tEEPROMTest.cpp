// The calibration-storage facade over a recording byte-array memory and a content map of fixed
// answers: the size rule of every typed operation, the forwarders and their reports, information
// items in 16-bit units, stepped reads, initialisation and the layout copy; then over a Zenk board's
// serial EEPROM and content map, the layout copy between regions and a DAC word.
#include "source/qxkavp/eeprom/tEEPROM.h"

#include "support/tAllocationFaultWalk.h"
#include "support/tFakeContentMap.h"
#include "support/catalogRecords.h"
#include "support/makeFailed.h"
#include "support/serialEEPROMBoard.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRecordingEEPROM.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"
#include "source/qxkavp/kdx3/eeprom/tZenkEEPROMContentMap.h"
#include "source/qxkavrlp/tPhysicalValue.h"

#include <qx/hw/calibrationImage.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tEEPROM;
using qxtest::expectReport;
using qxtest::tFakeContentMap;
using qxtest::tRecordingEEPROM;
using tTransfers = std::vector<tRecordingEEPROM::tTransfer>;

constexpr const char* kFile = "source/qxkavp/eeprom/tEEPROM";
constexpr std::uint32_t kMemorySize = 64;
constexpr std::uint32_t kItemAddress = 8;
constexpr std::uint32_t kItemSize = 4;
constexpr std::uint32_t kInfoAddress = 20;
constexpr std::uint8_t kUntouched = 0xAA;
constexpr std::int32_t kInjected = -50007;  // what an armed fault of a double reports

// Bytes 1, 2, 3, ... so that every byte's origin shows.
std::vector<std::uint8_t> countingBytes(std::uint32_t n) {
    std::vector<std::uint8_t> bytes(n);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return bytes;
}

class tEEPROMTest : public qxtest::tLeakCheckedTest {
protected:
    void SetUp() override {
        qxtest::tLeakCheckedTest::SetUp();
        // Every typed key of the tests locates the same 4 bytes.
        map.calibrationItems[{10, 2, 3, 0}] = {kItemAddress, kItemSize};
        map.items[14688] = {kItemAddress, kItemSize};
        map.tableItems[{2, 0}] = {kItemAddress, kItemSize};
        map.infoItems[14691] = {kInfoAddress, 10};
    }
    // A report's description is a live allocation of its own.
    void TearDown() override {
        status.clear();
        qxtest::tLeakCheckedTest::TearDown();
    }

    tRecordingEEPROM memory{countingBytes(kMemorySize)};
    tFakeContentMap map;
    tStatus2 status;
    tEEPROM eeprom{&map, &memory, status};
};

// ---- Typed operations -----------------------------------------------------------------------------

const nQXVEXORLP100::tInterval kTenVolts{{-10, 0, 1}, {10, 0, 1}};

using tTypedCall = std::function<void(tEEPROM&, std::uint8_t*, std::uint32_t, tStatus2&)>;
struct tTypedCase {
    const char* name;
    tTypedCall call;
    char transfer;  // the raw transfer the operation ends in
    std::uint32_t missingLine;
    std::uint32_t sizeLine;
};

const tTypedCase kTypedCases[] = {
    {"readCalibrationItem",
     [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) {
         e.readCalibrationItem(10, 2, 3, &kTenVolts, 0, b, n, s);
     },
     'R', 497, 506},
    {"writeCalibrationItem",
     [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) {
         e.writeCalibrationItem(10, 2, 3, &kTenVolts, 0, b, n, s);
     },
     'W', 520, 529},
    {"readCalibrationItemDirect",
     [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) {
         e.readCalibrationItemDirect(10, 2, 3, &kTenVolts, 0, b, n, s);
     },
     'r', 543, 552},
    {"writeCalibrationItemDirect",
     [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) {
         e.writeCalibrationItemDirect(10, 2, 3, &kTenVolts, 0, b, n, s);
     },
     'w', 566, 575},
    {"readItem", [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) { e.readItem(14688, b, n, s); }, 'R',
     589, 598},
    {"writeItem", [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) { e.writeItem(14688, b, n, s); }, 'W',
     612, 621},
    {"readItemDirect",
     [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) { e.readItemDirect(14688, b, n, s); }, 'r', 635,
     644},
    {"writeItemDirect",
     [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) { e.writeItemDirect(14688, b, n, s); }, 'w', 658,
     667},
    {"readTableItemDirect",
     [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) { e.readTableItemDirect(2, 0, b, n, s); }, 'r',
     681, 690},
    {"writeTableItemDirect",
     [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) { e.writeTableItemDirect(2, 0, b, n, s); }, 'w',
     704, 713},
    {"writeTableItem",
     [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) { e.writeTableItem(2, 0, b, n, s); }, 'W', 727,
     736},
    {"readTableItem",
     [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) { e.readTableItem(2, 0, b, n, s); }, 'R', 750,
     759},
};

bool isRead(char transfer) { return transfer == 'r' || transfer == 'R'; }

// The caller's size must equal the located one: one byte less or more is -50005 and moves nothing,
// the buffer and the memory keep their bytes.
TEST_F(tEEPROMTest, TypedOperationsMoveOnlyTheLocatedSizeExactly) {
    for (const auto& c : kTypedCases) {
        for (const std::uint32_t size : {kItemSize - 1, kItemSize, kItemSize + 1}) {
            SCOPED_TRACE(std::string(c.name) + " size " + std::to_string(size));
            tRecordingEEPROM mem{countingBytes(kMemorySize)};
            tStatus2 s;
            tEEPROM facade{&map, &mem, s};
            std::vector<std::uint8_t> buffer(8, kUntouched);
            c.call(facade, buffer.data(), size, s);

            if (size != kItemSize) {
                expectReport(s, -50005, kFile, c.sizeLine);
                EXPECT_TRUE(mem.transfers.empty());
                EXPECT_EQ(buffer, std::vector<std::uint8_t>(8, kUntouched));
                EXPECT_EQ(mem.bytes(), countingBytes(kMemorySize));
                continue;
            }
            EXPECT_EQ(qxtest::reportOf(s), qxtest::kClean);
            EXPECT_EQ(mem.transfers, (tTransfers{{c.transfer, kItemAddress, kItemSize}}));
            if (isRead(c.transfer)) {
                EXPECT_EQ(buffer,
                          (std::vector<std::uint8_t>{9, 10, 11, 12, kUntouched, kUntouched, kUntouched, kUntouched}));
            } else {
                EXPECT_EQ(std::vector<std::uint8_t>(mem.bytes().begin() + kItemAddress,
                                                    mem.bytes().begin() + kItemAddress + kItemSize),
                          std::vector<std::uint8_t>(kItemSize, kUntouched));
            }
        }
    }
}

// Without either collaborator every typed operation reports -50004 at its own line and moves
// nothing; a key the map does not know keeps the map's report and moves nothing either.
TEST_F(tEEPROMTest, TypedOperationsNeedBothCollaboratorsAndAKnownKey) {
    tFakeContentMap emptyMap;
    for (const auto& c : kTypedCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> buffer(kItemSize, kUntouched);
        tStatus2 s;
        tEEPROM noMap{nullptr, &memory, s};
        c.call(noMap, buffer.data(), kItemSize, s);
        expectReport(s, -50004, kFile, c.missingLine);

        tStatus2 t;
        tEEPROM noMemory{&map, nullptr, t};
        c.call(noMemory, buffer.data(), kItemSize, t);
        expectReport(t, -50004, kFile, c.missingLine);

        tStatus2 u;
        tEEPROM unknownKey{&emptyMap, &memory, u};
        c.call(unknownKey, buffer.data(), kItemSize, u);
        EXPECT_EQ(qxtest::reportOf(u), (qxtest::tReport{-50003, "tests/support/tFakeContentMap", 0}));

        EXPECT_TRUE(memory.transfers.empty());
        EXPECT_EQ(buffer, std::vector<std::uint8_t>(kItemSize, kUntouched));
    }
    EXPECT_EQ(memory.bytes(), countingBytes(kMemorySize));
}

TEST_F(tEEPROMTest, CalibrationItemsPassTheirKeysAndRangeToTheMap) {
    std::uint8_t word[4] = {};
    eeprom.readCalibrationItem(10, 2, 3, &kTenVolts, 0, word, 4, status);
    EXPECT_EQ(qxtest::reportOf(status), qxtest::kClean);
    EXPECT_EQ(map.lastRange, &kTenVolts);
    eeprom.readCalibrationItem(10, 2, 4, &kTenVolts, 0, word, 4, status);  // another index: not in the map
    EXPECT_EQ(status.getCode(), -50003);
}

// ---- Forwarders -----------------------------------------------------------------------------------

// Each access-control operation reaches the memory's operation of its name, or reports -50004 at its
// line without one.
TEST_F(tEEPROMTest, AccessControlReachesTheMemory) {
    struct tCase {
        const char* name;
        void (tEEPROM::*call)(tStatus2&);
        std::uint32_t line;
    };
    const tCase cases[] = {{"open", &tEEPROM::open, 163},
                           {"enableWrites", &tEEPROM::enableWrites, 176},
                           {"close", &tEEPROM::close, 189},
                           {"load", &tEEPROM::load, 216}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tRecordingEEPROM mem{countingBytes(8)};
        tStatus2 s;
        tEEPROM facade{&map, &mem, s};
        (facade.*c.call)(s);
        EXPECT_EQ(mem.accesses, std::vector<std::string>{c.name});
        tEEPROM none{&map, nullptr, s};
        (none.*c.call)(s);
        expectReport(s, -50004, kFile, c.line);
    }
    eeprom.commit(status);
    EXPECT_EQ(memory.commits.size(), 1u);
    tEEPROM none{&map, nullptr, status};
    none.commit(status);
    expectReport(status, -50004, kFile, 203);
}

// The untyped transfers pass (address, length, buffer) in the memory's order, with the byte-order
// type; a failed status stops them before the memory.
TEST_F(tEEPROMTest, UntypedTransfersReachTheMemory) {
    std::uint8_t buffer[3] = {kUntouched, kUntouched, kUntouched};
    eeprom.readDirect(5, buffer, 3, status);
    eeprom.readCached(40, buffer, 2, status);
    eeprom.writeDirect(1, buffer, 2, status);
    eeprom.writeCached(30, buffer, 1, status);
    EXPECT_EQ(qxtest::reportOf(status), qxtest::kClean);
    EXPECT_EQ(memory.transfers, (tTransfers{{'r', 5, 3}, {'R', 40, 2}, {'w', 1, 2}, {'W', 30, 1}}));
    EXPECT_EQ(memory.bytes()[1], 41);  // byte 40, read cached, written at 1
    EXPECT_EQ(memory.bytes()[30], 41);

    struct tCase {
        std::function<void(tEEPROM&, tStatus2&)> call;
        std::uint32_t line;
    };
    const tCase cases[] = {{[&](tEEPROM& e, tStatus2& s) { e.readDirect(0, buffer, 1, s); }, 229},
                           {[&](tEEPROM& e, tStatus2& s) { e.writeDirect(0, buffer, 1, s); }, 242},
                           {[&](tEEPROM& e, tStatus2& s) { e.readCached(0, buffer, 1, s); }, 255},
                           {[&](tEEPROM& e, tStatus2& s) { e.writeCached(0, buffer, 1, s); }, 268}};
    tEEPROM none{&map, nullptr, status};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        tStatus2 s;
        c.call(none, s);
        expectReport(s, -50004, kFile, c.line);
        tStatus2 failed;
        qxtest::makeFailed(failed);
        c.call(eeprom, failed);
    }
    EXPECT_EQ(memory.transfers.size(), 4u);
}

// The map queries answer what the map answers, 0 and -50004 at their lines without a map.
TEST_F(tEEPROMTest, MapQueriesReachTheMap) {
    map.areaA = {0x800004BC, 120};
    map.areaB = {0x80000100, 130};
    map.sections[1] = {0x80001002, 40};
    map.word = 77;
    map.layout = tEEPROM::kLayoutB;
    EXPECT_EQ(eeprom.getLayoutBase(tEEPROM::kLayoutA, status), 0x800004BCu);
    EXPECT_EQ(eeprom.getLayoutSize(tEEPROM::kLayoutB, status), 130u);
    EXPECT_EQ(eeprom.getSectionAddress(1, status), 0x80001002u);
    EXPECT_EQ(eeprom.getSectionSize(1, status), 40u);
    EXPECT_EQ(eeprom.getLayout(status), tEEPROM::kLayoutB);
    EXPECT_EQ(eeprom.getMapWord(status), 77u);
    eeprom.setLayout(tEEPROM::kLayoutA, status);
    EXPECT_EQ(map.layout, tEEPROM::kLayoutA);
    EXPECT_EQ(qxtest::reportOf(status), qxtest::kClean);

    struct tCase {
        std::function<std::uint32_t(tEEPROM&, tStatus2&)> call;
        std::uint32_t line;
    };
    std::uint8_t block[4] = {};
    std::uint32_t value = 5;
    const tCase cases[] = {
        {[](tEEPROM& e, tStatus2& s) { return e.getSectionSize(1, s); }, 301},
        {[](tEEPROM& e, tStatus2& s) { return e.getSectionAddress(1, s); }, 314},
        {[](tEEPROM& e, tStatus2& s) { return e.getLayoutBase(tEEPROM::kLayoutA, s); }, 327},
        {[](tEEPROM& e, tStatus2& s) { return e.getLayoutSize(tEEPROM::kLayoutA, s); }, 340},
        {[](tEEPROM& e, tStatus2& s) { return e.getLayout(s); }, 353},
        {[](tEEPROM& e, tStatus2& s) { return e.setLayout(tEEPROM::kLayoutB, s), 0u; }, 366},
        {[](tEEPROM& e, tStatus2& s) { return e.getMapWord(s); }, 379},
        {[&](tEEPROM& e, tStatus2& s) { return e.readMapBlock(block, 4, s), 0u; }, 392},
        {[](tEEPROM& e, tStatus2& s) { return e.putMapPair(1, 2, s), 0u; }, 405},
        {[&](tEEPROM& e, tStatus2& s) { return e.getMapValue(&value, s), 0u; }, 418},
    };
    tEEPROM none{nullptr, &memory, status};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        tStatus2 s;
        EXPECT_EQ(c.call(none, s), 0u);
        expectReport(s, -50004, kFile, c.line);
    }
    EXPECT_EQ(value, 5u);
}

// ---- Initialisation -------------------------------------------------------------------------------

TEST_F(tEEPROMTest, InitializeTakesTheMapsByteOrderForEveryTransfer) {
    map.byteOrder = 2;
    std::uint8_t word[4];
    eeprom.readItem(14688, word, 4, status);
    EXPECT_EQ(memory.lastByteOrder, 0u);  // before initialisation
    EXPECT_EQ(eeprom.isInitialized(), 0u);

    eeprom.initialize(status);
    EXPECT_EQ(qxtest::reportOf(status), qxtest::kClean);
    EXPECT_EQ(eeprom.isInitialized(), 1u);
    EXPECT_EQ(map.initializations, 1u);
    eeprom.readItem(14688, word, 4, status);
    EXPECT_EQ(memory.lastByteOrder, 2u);
    eeprom.writeInfoItem(14691, word, 4, status);
    EXPECT_EQ(memory.lastByteOrder, 2u);
}

// Without a collaborator nothing is initialised; a failing map still leaves the facade initialised,
// with the map's error in the status.
TEST_F(tEEPROMTest, InitializeNeedsBothCollaboratorsAndKeepsTheMapsError) {
    for (const bool withMap : {false, true}) {
        tStatus2 s;
        tEEPROM facade{withMap ? &map : nullptr, withMap ? nullptr : &memory, s};
        facade.initialize(s);
        expectReport(s, -50004, kFile, 137);
        EXPECT_EQ(facade.isInitialized(), 0u);
    }
    EXPECT_EQ(map.initializations, 0u);

    map.fault.arm("initialize", 1, kInjected);
    map.byteOrder = 2;
    eeprom.initialize(status);
    EXPECT_EQ(status.getCode(), kInjected);
    EXPECT_EQ(eeprom.isInitialized(), 1u);
}

// An initialisation handed an error reaches no map and leaves the facade uninitialised.
TEST_F(tEEPROMTest, InitializeHandedAnErrorLeavesTheFacadeUninitialised) {
    tStatus2 failed;
    failed.setCode(-1, "test", "test", 1);
    eeprom.initialize(failed);
    EXPECT_EQ(eeprom.isInitialized(), 0u);
    EXPECT_EQ(map.initializations, 0u);
    EXPECT_EQ(failed.getCode(), -1);
}

// ---- Information items ----------------------------------------------------------------------------

// The caller's bytes in 16-bit units, then zeros to the item's end; an odd length or item size moves
// its last byte alone, so no byte past the caller's buffer or the item is read or written.
TEST_F(tEEPROMTest, InformationItemsMoveInUnitsAndPadWithZeros) {
    struct tCase {
        const char* name;
        std::uint32_t itemSize;
        std::uint32_t length;
        tTransfers transfers;
    };
    constexpr std::uint32_t a = kInfoAddress;
    const tCase cases[] = {
        {"4 into 10", 10, 4, {{'W', a, 2}, {'W', a + 2, 2}, {'W', a + 4, 2}, {'W', a + 6, 2}, {'W', a + 8, 2}}},
        {"3 into 10",
         10,
         3,
         {{'W', a, 2}, {'W', a + 2, 1}, {'W', a + 3, 2}, {'W', a + 5, 2}, {'W', a + 7, 2}, {'W', a + 9, 1}}},
        {"4 into 9", 9, 4, {{'W', a, 2}, {'W', a + 2, 2}, {'W', a + 4, 2}, {'W', a + 6, 2}, {'W', a + 8, 1}}},
        {"10 into 10", 10, 10, {{'W', a, 2}, {'W', a + 2, 2}, {'W', a + 4, 2}, {'W', a + 6, 2}, {'W', a + 8, 2}}},
        {"0 into 10", 10, 0, {{'W', a, 2}, {'W', a + 2, 2}, {'W', a + 4, 2}, {'W', a + 6, 2}, {'W', a + 8, 2}}},
    };
    const std::vector<std::uint8_t> data = {'Q', 'X', 'V', 'K', 'R', 'P', 'E', 'L', 'N', 'O', '!'};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        map.infoItems[14691] = {a, c.itemSize};
        tRecordingEEPROM mem{std::vector<std::uint8_t>(kMemorySize, 0x55)};
        tStatus2 s;
        tEEPROM facade{&map, &mem, s};
        // The caller's buffer is exactly its length: a read past it is a sanitizer report.
        std::vector<std::uint8_t> source(data.begin(), data.begin() + c.length);
        facade.writeInfoItem(14691, source.data(), c.length, s);
        EXPECT_EQ(qxtest::reportOf(s), qxtest::kClean);
        EXPECT_EQ(mem.transfers, c.transfers);

        std::vector<std::uint8_t> expected(kMemorySize, 0x55);
        std::copy(source.begin(), source.end(), expected.begin() + a);
        std::fill(expected.begin() + a + c.length, expected.begin() + a + c.itemSize, 0);
        EXPECT_EQ(mem.bytes(), expected);

        // Read back the same length: the units of the length only, into a buffer one byte larger
        // whose last byte stays.
        mem.transfers.clear();
        std::vector<std::uint8_t> back(c.length + 1, kUntouched);
        facade.readInfoItem(14691, back.data(), c.length, s);
        facade.readInfoItemDirect(14691, back.data(), c.length, s);
        EXPECT_EQ(qxtest::reportOf(s), qxtest::kClean);
        EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.end() - 1), source);
        EXPECT_EQ(back.back(), kUntouched);
        std::size_t readBytes = 0;
        for (const auto& t : mem.transfers) readBytes += t.length;
        EXPECT_EQ(readBytes, 2u * c.length);
    }
}

// Longer than the item: -50005 at each operation's line, nothing read or written, no commit. A null
// buffer with a length is refused as well.
TEST_F(tEEPROMTest, InformationItemsRefuseMoreThanTheItem) {
    struct tCase {
        const char* name;
        std::function<void(tEEPROM&, std::uint8_t*, std::uint32_t, tStatus2&)> call;
        std::uint32_t missingLine;
        std::uint32_t sizeLine;
        std::uint32_t bufferLine;
    };
    const tCase cases[] = {
        {"readInfoItem",
         [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) { e.readInfoItem(14691, b, n, s); }, 773, 782,
         785},
        {"readInfoItemDirect",
         [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) { e.readInfoItemDirect(14691, b, n, s); }, 800,
         809, 812},
        {"writeInfoItem",
         [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) { e.writeInfoItem(14691, b, n, s); }, 827, 836,
         839},
        {"writeInfoItemAndCommit",
         [](tEEPROM& e, std::uint8_t* b, std::uint32_t n, tStatus2& s) { e.writeInfoItemAndCommit(14691, b, n, s); },
         860, 869, 872},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> buffer(11, kUntouched);
        tStatus2 s;
        c.call(eeprom, buffer.data(), 11, s);
        expectReport(s, -50005, kFile, c.sizeLine);
        tStatus2 t;
        c.call(eeprom, nullptr, 2, t);
        expectReport(t, -50004, kFile, c.bufferLine);
        tStatus2 u;
        tEEPROM noMap{nullptr, &memory, u};
        c.call(noMap, buffer.data(), 2, u);
        expectReport(u, -50004, kFile, c.missingLine);
        tStatus2 v;
        tEEPROM noMemory{&map, nullptr, v};
        c.call(noMemory, buffer.data(), 2, v);
        expectReport(v, -50004, kFile, c.missingLine);
        EXPECT_EQ(buffer, std::vector<std::uint8_t>(11, kUntouched));
    }
    EXPECT_TRUE(memory.transfers.empty());
    EXPECT_TRUE(memory.commits.empty());
    EXPECT_EQ(memory.bytes(), countingBytes(kMemorySize));
}

// The first commit finds the item marked invalid (0xFFFF, then zeros); the second finds the
// caller's bytes and zeros after them, the rest of the mark included.
TEST_F(tEEPROMTest, WriteInfoItemAndCommitMarksTheItemInvalidBetweenItsCommits) {
    struct tCase {
        std::uint32_t length;
        std::vector<std::uint8_t> second;
    };
    const tCase cases[] = {
        {4, {'a', 'b', 'c', 'd', 0, 0, 0, 0, 0, 0}},
        {1, {'a', 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    const std::uint8_t data[] = {'a', 'b', 'c', 'd'};
    const std::vector<std::uint8_t> invalid = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        tRecordingEEPROM mem{std::vector<std::uint8_t>(kMemorySize, 0x55)};
        tStatus2 s;
        tEEPROM facade{&map, &mem, s};
        facade.writeInfoItemAndCommit(14691, data, c.length, s);
        EXPECT_EQ(qxtest::reportOf(s), qxtest::kClean);
        ASSERT_EQ(mem.commits.size(), 2u);
        const auto item = [](const std::vector<std::uint8_t>& bytes) {
            return std::vector<std::uint8_t>(bytes.begin() + kInfoAddress, bytes.begin() + kInfoAddress + 10);
        };
        EXPECT_EQ(item(mem.commits[0]), invalid);
        EXPECT_EQ(item(mem.commits[1]), c.second);
        EXPECT_EQ(mem.bytes()[kInfoAddress - 1], 0x55);
        EXPECT_EQ(mem.bytes()[kInfoAddress + 10], 0x55);
    }
}

// An item shorter than the mark takes only as much of it as fits: one byte of 0xFF for a one-byte
// item, no write at all for an empty one; nothing past the item is written.
TEST_F(tEEPROMTest, WriteInfoItemAndCommitMarksAnItemShorterThanTheMark) {
    struct tCase {
        std::uint32_t itemSize, length;
        tTransfers transfers;
        std::vector<std::uint8_t> first, second;  // the item's bytes and the one after it, at each commit
    };
    constexpr std::uint32_t a = kInfoAddress;
    const tCase cases[] = {
        {1, 1, {{'W', a, 1}, {'W', a, 1}}, {0xFF, 0x55}, {'a', 0x55}},
        {1, 0, {{'W', a, 1}, {'W', a, 1}}, {0xFF, 0x55}, {0, 0x55}},
        {0, 0, {}, {0x55}, {0x55}},
    };
    const std::uint8_t data[] = {'a'};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " into " << c.itemSize);
        map.infoItems[14691] = {a, c.itemSize};
        tRecordingEEPROM mem{std::vector<std::uint8_t>(kMemorySize, 0x55)};
        tStatus2 s;
        tEEPROM facade{&map, &mem, s};
        facade.writeInfoItemAndCommit(14691, data, c.length, s);
        EXPECT_EQ(qxtest::reportOf(s), qxtest::kClean);
        EXPECT_EQ(mem.transfers, c.transfers);
        ASSERT_EQ(mem.commits.size(), 2u);
        const auto item = [&](const std::vector<std::uint8_t>& bytes) {
            return std::vector<std::uint8_t>(bytes.begin() + a, bytes.begin() + a + c.itemSize + 1);
        };
        EXPECT_EQ(item(mem.commits[0]), c.first);
        EXPECT_EQ(item(mem.commits[1]), c.second);
    }
}

// A failed first commit leaves the item marked invalid: the caller's bytes are not written.
TEST_F(tEEPROMTest, WriteInfoItemAndCommitStopsAtAFailedFirstCommit) {
    memory.fault.arm("commit", 1, kInjected);
    const std::uint8_t data[] = {'a', 'b'};
    eeprom.writeInfoItemAndCommit(14691, data, 2, status);
    EXPECT_EQ(status.getCode(), kInjected);
    EXPECT_EQ(memory.bytes()[kInfoAddress], 0xFF);
    EXPECT_EQ(memory.fault.calls("commit"), 2u);  // the second one returned at once
    EXPECT_TRUE(memory.commits.empty());
}

// ---- Stepped reads --------------------------------------------------------------------------------

TEST_F(tEEPROMTest, SteppedReadsAreBoundedByTheOutputBeforeTheFirstRead) {
    struct tCase {
        const char* name;
        std::uint32_t address;
        std::uint32_t bufferLength;
        std::uint32_t step;
        std::uint32_t count;
        qxtest::tReport report;
        tTransfers transfers;
    };
    const qxtest::tReport refused{-50150, kFile, 286};
    const tCase cases[] = {
        {"count 0", 4, 12, 4, 0, qxtest::kClean, {}},
        {"count 0 step 0", 4, 12, 0, 0, qxtest::kClean, {}},
        {"step 4 count 3", 4, 12, 4, 3, qxtest::kClean, {{'R', 4, 4}, {'R', 8, 4}, {'R', 12, 4}}},
        {"step 0 with a count", 4, 12, 0, 3, refused, {}},
        {"one step past the output", 4, 12, 4, 4, refused, {}},
        {"product wrapping 32 bits", 4, 12, 2048, 1u << 21, refused, {}},
        {"product wrapping to a small value", 4, 12, 0x80000001u, 2, refused, {}},
        {"addresses past 32 bits", 0xFFFFFFF8u, 16, 8, 2, refused, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tRecordingEEPROM mem{countingBytes(kMemorySize)};
        tStatus2 s;
        tEEPROM facade{&map, &mem, s};
        std::vector<std::uint8_t> out(c.bufferLength + 1, kUntouched);
        facade.readCachedStepped(c.address, out.data(), c.bufferLength, c.step, c.count, s);
        EXPECT_EQ(qxtest::reportOf(s), c.report);
        EXPECT_EQ(mem.transfers, c.transfers);
        EXPECT_EQ(out.back(), kUntouched);
        if (!c.transfers.empty()) {
            EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.end() - 1),
                      (std::vector<std::uint8_t>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
        }
    }
}

TEST_F(tEEPROMTest, SteppedReadsStopAtTheirFirstError) {
    memory.fault.arm("readCached", 2, kInjected);
    std::uint8_t out[12];
    eeprom.readCachedStepped(0, out, sizeof out, 4, 3, status);
    EXPECT_EQ(status.getCode(), kInjected);
    EXPECT_EQ(memory.fault.calls("readCached"), 2u);

    tStatus2 s;
    tEEPROM none{&map, nullptr, s};
    none.readCachedStepped(0, out, sizeof out, 4, 3, s);
    expectReport(s, -50004, kFile, 281);
    tStatus2 t;
    eeprom.readCachedStepped(0, nullptr, 12, 4, 3, t);
    expectReport(t, -50004, kFile, 290);
}

// ---- Layout copy ----------------------------------------------------------------------------------

class tCopyLayoutTest : public tEEPROMTest {
protected:
    static constexpr std::uint32_t kDestination = 4;
    static constexpr std::uint32_t kSource = 32;
    static constexpr std::uint32_t kLength = 8;

    void SetUp() override {
        tEEPROMTest::SetUp();
        map.areaA = {kDestination, kLength};
        map.areaB = {kSource, kLength};
        map.layout = tEEPROM::kLayoutB;  // the caller's choice, to be restored
    }
    std::vector<std::uint8_t> destination() {
        return {memory.bytes().begin() + kDestination, memory.bytes().begin() + kDestination + kLength};
    }
    std::vector<std::uint8_t> untouchedDestination() const {
        const auto bytes = countingBytes(kMemorySize);
        return {bytes.begin() + kDestination, bytes.begin() + kDestination + kLength};
    }
};

TEST_F(tCopyLayoutTest, CopiesTheSecondAreaOverTheFirstAndRestoresTheLayout) {
    eeprom.copyLayout(status);
    EXPECT_EQ(qxtest::reportOf(status), qxtest::kClean);
    EXPECT_EQ(memory.transfers, (tTransfers{{'r', kSource, kLength}, {'W', kDestination, kLength}}));
    EXPECT_EQ(destination(), (std::vector<std::uint8_t>{33, 34, 35, 36, 37, 38, 39, 40}));
    EXPECT_EQ(memory.commits.size(), 1u);
    EXPECT_EQ(map.layoutHistory,
              (std::vector<std::uint32_t>{tEEPROM::kLayoutB, tEEPROM::kLayoutA, tEEPROM::kLayoutB}));
    EXPECT_EQ(map.layout, tEEPROM::kLayoutB);
}

// A source longer than the destination would run into what follows it (a Zenk board's region 0
// checksum): refused, nothing read or written. A shorter one is copied whole.
TEST_F(tCopyLayoutTest, RefusesASourceLongerThanTheDestination) {
    map.areaB.size = kLength + 1;
    eeprom.copyLayout(status);
    expectReport(status, -50005, kFile, 915);
    EXPECT_TRUE(memory.transfers.empty());
    EXPECT_TRUE(memory.commits.empty());
    EXPECT_EQ(map.layout, tEEPROM::kLayoutB);

    tStatus2 s;
    map.areaB.size = kLength - 2;
    eeprom.copyLayout(s);
    EXPECT_EQ(qxtest::reportOf(s), qxtest::kClean);
    EXPECT_EQ(memory.transfers, (tTransfers{{'r', kSource, kLength - 2}, {'W', kDestination, kLength - 2}}));
}

// Empty areas (a simulated memory's) have nothing to copy: nothing is read, written or committed.
TEST_F(tCopyLayoutTest, EmptyAreasCopyNothing) {
    map.areaA.size = 0;
    map.areaB.size = 0;
    eeprom.copyLayout(status);
    EXPECT_EQ(qxtest::reportOf(status), qxtest::kClean);
    EXPECT_TRUE(memory.transfers.empty());
    EXPECT_TRUE(memory.commits.empty());
    EXPECT_EQ(map.layout, tEEPROM::kLayoutB);
}

TEST_F(tCopyLayoutTest, NeedsBothCollaborators) {
    tEEPROM noMap{nullptr, &memory, status};
    noMap.copyLayout(status);
    expectReport(status, -50004, kFile, 901);
    tStatus2 s;
    tEEPROM noMemory{&map, nullptr, s};
    noMemory.copyLayout(s);
    expectReport(s, -50004, kFile, 901);
    EXPECT_TRUE(map.layoutHistory.empty());
}

// Whichever step fails, its error stays, the caller's layout is selected again and the buffer is
// freed (the fixture counts live allocations); the destination changes only once the write ran.
TEST_F(tCopyLayoutTest, AFailureAtAnyStepRestoresTheLayout) {
    struct tCase {
        const char* operation;
        std::uint32_t call;
        bool mapFault;
        bool written;
        std::uint32_t finalLayout;
    };
    const tCase cases[] = {
        {"layoutBase", 1, true, false, tEEPROM::kLayoutB},
        {"layoutBase", 2, true, false, tEEPROM::kLayoutB},
        {"layoutSize", 1, true, false, tEEPROM::kLayoutB},
        {"layoutSize", 2, true, false, tEEPROM::kLayoutB},
        {"setLayout", 1, true, false, tEEPROM::kLayoutB},
        {"readDirect", 1, false, false, tEEPROM::kLayoutB},
        {"setLayout", 2, true, false, tEEPROM::kLayoutB},
        {"writeCached", 1, false, false, tEEPROM::kLayoutB},
        {"commit", 1, false, true, tEEPROM::kLayoutB},
        // The restore itself failing is reported; the layout is then the one the copy wrote with.
        {"setLayout", 3, true, true, tEEPROM::kLayoutA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " #" + std::to_string(c.call));
        memory.bytes() = countingBytes(kMemorySize);
        map.layout = tEEPROM::kLayoutB;
        map.fault = {};
        memory.fault = {};
        (c.mapFault ? map.fault : memory.fault).arm(c.operation, c.call, kInjected);
        const auto live = qxbench::liveAllocations();
        tStatus2 s;
        eeprom.copyLayout(s);
        EXPECT_EQ(s.getCode(), kInjected);
        EXPECT_EQ(map.layout, c.finalLayout);
        EXPECT_EQ(destination() != untouchedDestination(), c.written);
        s.clear();
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
}

TEST_F(tCopyLayoutTest, AFailedBufferAllocationReportsOutOfMemoryAndChangesNothing) {
    qxtest::tAllocationFaultWalk walk;
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        tStatus2 s;
        eeprom.copyLayout(s);
        if (!walk.struck()) break;
        expectReport(s, -50352, kFile, 921);
        EXPECT_TRUE(memory.transfers.empty());
        EXPECT_EQ(map.layout, tEEPROM::kLayoutB);
        s.clear();
        EXPECT_EQ(qxbench::liveAllocations(), live_);
    }
    EXPECT_EQ(walk.failures(), 1u);
    EXPECT_EQ(destination(), (std::vector<std::uint8_t>{33, 34, 35, 36, 37, 38, 39, 40}));
}

// ---- On a Zenk board's serial EEPROM --------------------------------------------------------------

// The real memory and map: area A is region 0, area B region 1; the node names channel 3's DAC word
// (key 51) unless told otherwise.
class tZenkEEPROMTest : public qxtest::tLeakCheckedTest {
protected:
    static constexpr std::uint32_t kDACWord3Address = 0x700;

    void build(std::uint32_t region0Length, std::uint32_t region1Length, bool withKey51 = true) {
        release();
        qxhw::tSerialEEPROMLayout layout;
        layout.regionData[0].assign(region0Length, 0x11);
        layout.regionData[1].assign(region1Length, 0x22);
        layout.regionData[2].assign(30, 0x33);
        if (withKey51) layout.extraKeys = {{51, kDACWord3Address}};
        auto built = qxhw::buildSerialEEPROMImage(layout);
        built.image.putU32(kDACWord3Address, 0x00012345);
        region0Data = built.regionAddress[0] + 2;
        board = std::make_unique<qxtest::tSerialEEPROMBoard>(built.image.bytes());
        info.caps = &qxtest::catalog::zenkRow();
        tStatus2 s;
        memory = std::make_unique<nQXVEXOP100::tDrevokKDX3EEPROM>(board->helper.get(), &qxtest::catalog::zenkRow(),
                                                                  &info, 2048, 0, s);
        memory->readHeader(s);
        map.reset(new (s) nQXVEXOP100::tZenkEEPROMContentMap(memory.get(), &info, &qxtest::catalog::zenkRow(), s));
        eeprom.reset(new (s) tEEPROM(map.get(), memory.get(), s));
        eeprom->initialize(s);
        eeprom->open(s);
        eeprom->load(s);
        ASSERT_EQ(qxtest::reportOf(s), qxtest::kClean);
    }
    std::vector<std::uint8_t> region0() {
        std::vector<std::uint8_t> bytes(16);
        tStatus2 s;
        eeprom->readCached(region0Data, bytes.data(), 16, s);
        return bytes;
    }
    // The facade first, the board last.
    void release() {
        eeprom.reset();
        map.reset();
        memory.reset();
        board.reset();
    }
    void TearDown() override {
        release();
        qxtest::tLeakCheckedTest::TearDown();
    }

    std::unique_ptr<qxtest::tSerialEEPROMBoard> board;
    nQXVEXOR100::tDeviceInfoBlock info;
    std::unique_ptr<nQXVEXOP100::tDrevokKDX3EEPROM> memory;
    std::unique_ptr<nQXVEXOP100::tZenkEEPROMContentMap> map;
    std::unique_ptr<tEEPROM> eeprom;
    std::uint32_t region0Data = 0;
};

// Region 1 longer than region 0: the copy would run into region 0's checksum and region 2; refused,
// and region 0 keeps its bytes. Regions of one length copy.
TEST_F(tZenkEEPROMTest, CopyLayoutRefusesARegion1LongerThanRegion0) {
    build(200, 300);
    tStatus2 s;
    eeprom->copyLayout(s);
    expectReport(s, -50005, kFile, 915);
    EXPECT_EQ(region0(), std::vector<std::uint8_t>(16, 0x11));
    EXPECT_EQ(map->getLayout(), tEEPROM::kLayoutA);
}

TEST_F(tZenkEEPROMTest, CopyLayoutCopiesRegion1OverRegion0OfTheSameLength) {
    build(200, 200);
    tStatus2 s;
    eeprom->enableWrites(s);
    eeprom->copyLayout(s);
    EXPECT_EQ(qxtest::reportOf(s), qxtest::kClean);
    EXPECT_EQ(region0(), std::vector<std::uint8_t>(16, 0x22));
    EXPECT_EQ(map->getLayout(), tEEPROM::kLayoutA);
}

// The analog-output read of channel 3's DAC word; without key 51 the map's -50256 and nothing read.
TEST_F(tZenkEEPROMTest, DACWordOfChannel3) {
    const nQXVEXORLP100::tInterval tenVolts{{-10, 0, 1}, {10, 0, 1}};
    for (const bool withKey51 : {true, false}) {
        SCOPED_TRACE(withKey51);
        build(200, 200, withKey51);
        std::uint8_t word[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
        tStatus2 s;
        eeprom->readCalibrationItem(10, 2, 3, &tenVolts, 0, word, sizeof word, s);
        if (withKey51) {
            EXPECT_EQ(qxtest::reportOf(s), qxtest::kClean);
            EXPECT_EQ(std::vector<std::uint8_t>(word, word + 4), (std::vector<std::uint8_t>{0x45, 0x23, 0x01, 0}));
        } else {
            EXPECT_EQ(s.getCode(), -50256);
            EXPECT_EQ(std::vector<std::uint8_t>(word, word + 4), std::vector<std::uint8_t>(4, kUntouched));
        }
    }
}

// The size is the memory's; without a memory there is none.
TEST_F(tEEPROMTest, TheMemorySizeIsTheMemorysOrNone) {
    EXPECT_EQ(eeprom.getMemorySize(), kMemorySize);
    tEEPROM none{&map, nullptr, status};
    EXPECT_EQ(none.getMemorySize(), 0u);
}

// A locator that only warns has located nothing: the item counts as empty, so a one-byte request is
// -50005 at the operation's size line and no byte moves (none at address 0 either).
TEST_F(tEEPROMTest, TypedOperationsTakeAnItemALocatorOnlyWarnedAboutAsEmpty) {
    constexpr std::int32_t kWarning = 50002;
    for (const auto& c : kTypedCases) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        const char* locator = name.find("Calibration") != std::string::npos ? "locateCalibrationItem"
                              : name.find("Table") != std::string::npos     ? "locateTableItem"
                                                                            : "locateItem";
        tFakeContentMap warningMap;
        warningMap.fault.arm(locator, 1, kWarning);
        tRecordingEEPROM mem{countingBytes(kMemorySize)};
        tStatus2 s;
        tEEPROM facade{&warningMap, &mem, s};
        std::vector<std::uint8_t> buffer(kItemSize, kUntouched);
        c.call(facade, buffer.data(), 1, s);
        expectReport(s, -50005, kFile, c.sizeLine);
        EXPECT_TRUE(mem.transfers.empty());
        EXPECT_EQ(buffer, std::vector<std::uint8_t>(kItemSize, kUntouched));
        EXPECT_EQ(mem.bytes(), countingBytes(kMemorySize));
        EXPECT_EQ(warningMap.fault.calls(locator), 1u);
    }
}

// The copy selects the layouts by the numbers the content maps know them by: 14694 to read the
// second area, 14693 to write the first, then the caller's own again.
TEST_F(tCopyLayoutTest, SelectsTheLayoutsByTheirNumbers) {
    map.layout = 14693;
    eeprom.copyLayout(status);
    EXPECT_EQ(qxtest::reportOf(status), qxtest::kClean);
    EXPECT_EQ(map.layoutHistory, (std::vector<std::uint32_t>{14694, 14693, 14693}));
}

}  // namespace

// A walk that ends on the last 32-bit address is in range: the facade passes it on to the memory.
TEST_F(tEEPROMTest, SteppedReadEndingOnTheLastAddressIsPassedOn) {
    tRecordingEEPROM mem{countingBytes(kMemorySize)};
    tStatus2 s;
    tEEPROM facade{&map, &mem, s};
    std::uint8_t out[8];
    facade.readCachedStepped(0xFFFFFFF8u, out, sizeof out, 8, 1, s);
    EXPECT_NE(qxtest::reportOf(s), (qxtest::tReport{-50150, kFile, 286}));
    ASSERT_FALSE(mem.transfers.empty());
    EXPECT_EQ(mem.transfers.front(), (tTransfers{{'R', 0xFFFFFFF8u, 8}}).front());
}
