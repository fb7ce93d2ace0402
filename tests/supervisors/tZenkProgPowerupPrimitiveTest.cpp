// The power-up states in a Zenk board's calibration storage, through the real tEEPROM: the stored
// table items (masks complemented and cut to the port width), the read-back, the skipped and erased
// states, the refused counts, and the storage closed whatever happened.
#include "source/qxkavr/kdx3/dio/tZenkProgPowerupPrimitive.h"

#include "support/catalogRecords.h"
#include "support/expectStatusNew.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tLeakCheckedTest.h"
#include "support/tFakeContentMap.h"
#include "support/tRecordingEEPROM.h"
#include "support/tReport.h"
#include "support/zenkEEPROMFacade.h"

#include "source/qxkavp/eeprom/iEEPROMContentMap.h"
#include "source/qxkavp/eeprom/tEEPROM.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace {

using namespace qxtest;
using nQXGYB000::tProgPowerupState;
using nQXHLOG100::tStatus2;
using nQXVEXOR100::tZenkProgPowerupPrimitive;

constexpr const char* kFile = "qxkavr/kdx3/dio/tZenkProgPowerupPrimitive";
// Where the content map finds the tables: key 16 for item 0, key 17 for the items after it.
constexpr std::uint32_t kTableBase0 = 0x600;
constexpr std::uint32_t kTableBase1 = 0x620;

// A catalog row whose static port has the given number of lines.
struct tPortRow {
    explicit tPortRow(std::uint32_t lines) : port(*catalog::zenkRow().digitalIO->ports[0]), row(catalog::zenkRow()) {
        port.lineCount = lines;
        ports[0] = &port;
        dio.ports = ports;
        dio.powerUpKind = 2;
        row.digitalIO = &dio;
    }
    nQXVEXORLP100::tDIOPortCaps port;
    const nQXVEXORLP100::tDIOPortCaps* ports[2] = {nullptr, nullptr};
    nQXVEXORLP100::tDIOCaps dio = *catalog::zenkRow().digitalIO;
    nQXVEXORLP100::tDeviceCaps row;
};

class tZenkProgPowerupPrimitiveTest : public tLeakCheckedTest {
protected:
    void SetUp() override {
        tLeakCheckedTest::SetUp();
        qxhw::tSerialEEPROMLayout layout;
        layout.regionData[0].assign(16, 0x11);
        layout.regionData[1].assign(16, 0x22);
        layout.regionData[2].assign(16, 0x33);
        layout.extraKeys = {{16, kTableBase0}, {17, kTableBase1}};
        ASSERT_EQ(storage.build(layout), 0);
    }
    void TearDown() override {
        storage.release();
        tLeakCheckedTest::TearDown();
    }
    // Item i of the table as the chip holds it (the storage is closed again after the read).
    std::uint32_t stored(std::uint32_t table, std::uint32_t index) {
        std::uint8_t bytes[4] = {};
        tStatus2 s;
        storage.eeprom->open(s);
        storage.eeprom->readTableItemDirect(table, index, bytes, index == 0 ? 4 : 1, s);
        storage.eeprom->close(s);
        EXPECT_EQ(reportOf(s), kClean);
        return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    }

    tZenkEEPROMFacade storage;
};

TEST_F(tZenkProgPowerupPrimitiveTest, StateZeroIsStoredCutToThePortWidthAndReadsBack) {
    struct tCase {
        std::uint32_t lines;
        std::uint32_t storedMask;
    };
    for (const tCase c : {tCase{32, 0xFFFFFFF0}, tCase{16, 0xFFF0}, tCase{8, 0xF0}}) {
        SCOPED_TRACE(c.lines);
        tPortRow row(c.lines);
        tZenkProgPowerupPrimitive primitive(storage.eeprom.get(), &row.row, 3);
        const tProgPowerupState states[1] = {{1, 0x0F, 0x05}};
        tStatus2 s;
        primitive.writePowerupStates(states, 1, s);
        ASSERT_EQ(reportOf(s), kClean);
        EXPECT_EQ(stored(0, 0), c.storedMask);
        EXPECT_EQ(stored(2, 0), 0x05u);
        std::uint32_t count = 0;
        const tProgPowerupState* read = primitive.readPowerupStates(&count, s);
        ASSERT_EQ(reportOf(s), kClean);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(count, 3u);
        EXPECT_EQ(read[0].present, 1u);
        EXPECT_EQ(read[0].enableMask, 0x0Fu);
        EXPECT_EQ(read[0].value, 0x05u);
    }
}

TEST_F(tZenkProgPowerupPrimitiveTest, LaterStatesAreOneByteEachAndAnAbsentStateIsNotWritten) {
    tPortRow row(32);
    tZenkProgPowerupPrimitive primitive(storage.eeprom.get(), &row.row, 3);
    const std::uint32_t before = stored(0, 1);
    const tProgPowerupState states[3] = {{0, 0x0F, 0x05}, {0, 0x3C, 0x14}, {1, 0x1F3, 0x1A5}};
    tStatus2 s;
    primitive.writePowerupStates(states, 3, s);
    ASSERT_EQ(reportOf(s), kClean);
    EXPECT_EQ(stored(0, 1), before) << "state 1 is not present";
    EXPECT_EQ(stored(0, 2), 0x0Cu);
    EXPECT_EQ(stored(2, 2), 0xA5u);
    std::uint32_t count = 0;
    const tProgPowerupState* read = primitive.readPowerupStates(&count, s);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read[2].enableMask, 0xF3u);
    EXPECT_EQ(read[2].value, 0xA5u);
}

// The image's table area is erased (all ones): no line enabled, the values all ones.
TEST_F(tZenkProgPowerupPrimitiveTest, AnErasedStoreReadsAsStatesWithNoLineEnabled) {
    tPortRow row(8);
    tZenkProgPowerupPrimitive primitive(storage.eeprom.get(), &row.row, 3);
    std::uint32_t count = 0;
    tStatus2 s;
    const tProgPowerupState* read = primitive.readPowerupStates(&count, s);
    ASSERT_EQ(reportOf(s), kClean);
    ASSERT_NE(read, nullptr);
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].present, 1u);
        EXPECT_EQ(read[i].enableMask, 0u);
        EXPECT_EQ(read[i].value, 0xFFu);
    }
}

TEST_F(tZenkProgPowerupPrimitiveTest, ACountAboveTheDevicesIsRefusedBeforeAnyWrite) {
    tPortRow row(32);
    tZenkProgPowerupPrimitive primitive(storage.eeprom.get(), &row.row, 3);
    const std::uint32_t before = stored(0, 0);
    const tProgPowerupState states[4] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    tStatus2 s;
    primitive.writePowerupStates(states, 4, s);
    expectReport(s, -50150, kFile, 63);
    EXPECT_EQ(stored(0, 0), before);
    tStatus2 t;
    primitive.writePowerupStates(nullptr, 1, t);
    expectReport(t, -50150, kFile, 63);
}

// Entered with an error, a write and a read touch neither the storage nor the board: a storage
// another user holds open stays open.
TEST_F(tZenkProgPowerupPrimitiveTest, AnErrorOnEntryTouchesNoStorage) {
    tPortRow row(32);
    tZenkProgPowerupPrimitive primitive(storage.eeprom.get(), &row.row, 3);
    const tProgPowerupState states[1] = {{1, 1, 1}};
    tStatus2 held;
    storage.eeprom->open(held);
    ASSERT_EQ(reportOf(held), kClean);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    std::uint32_t count = 9;
    qxbench::startAccessLog();
    primitive.writePowerupStates(states, 1, failed);
    EXPECT_EQ(primitive.readPowerupStates(&count, failed), nullptr);
    EXPECT_TRUE(qxbench::stopAccessLog().empty());
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
    storage.eeprom->close(held);
    EXPECT_EQ(reportOf(held), kClean);
}

// A count outside 0 to 3 is taken as the nearest bound.
TEST_F(tZenkProgPowerupPrimitiveTest, TheCountIsBoundedAndThePrimitiveIsMadeOnThePlatformAllocator) {
    tPortRow row(32);
    const std::pair<std::int32_t, std::uint32_t> cases[] = {{-1, 0}, {0, 0}, {2, 2}, {3, 3}, {4, 3}};
    for (const auto& [given, kept] : cases) {
        SCOPED_TRACE(given);
        EXPECT_EQ(tZenkProgPowerupPrimitive(storage.eeprom.get(), &row.row, given).getCount(), kept);
    }
    expectStatusNew(
        [&](tStatus2& s) { return new (s) tZenkProgPowerupPrimitive(storage.eeprom.get(), &row.row, 3); });
}

// Built over memory that held something else, the records read as no state until the first read.
TEST_F(tZenkProgPowerupPrimitiveTest, RecordsStartZeroed) {
    tPortRow row(32);
    alignas(tZenkProgPowerupPrimitive) unsigned char memory[sizeof(tZenkProgPowerupPrimitive)];
    std::memset(memory, 0xAB, sizeof memory);
    auto* primitive = ::new (memory) tZenkProgPowerupPrimitive(storage.eeprom.get(), &row.row, 3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(primitive->getStates()[i].present, 0u);
        EXPECT_EQ(primitive->getStates()[i].enableMask, 0u);
        EXPECT_EQ(primitive->getStates()[i].value, 0u);
    }
    primitive->~tZenkProgPowerupPrimitive();
}

TEST_F(tZenkProgPowerupPrimitiveTest, WithoutStorageBothAreRefused) {
    tPortRow row(32);
    tZenkProgPowerupPrimitive primitive(nullptr, &row.row, 3);
    tStatus2 s, t;
    const tProgPowerupState states[1] = {{1, 1, 1}};
    primitive.writePowerupStates(states, 1, s);
    expectReport(s, -50004, kFile, 58);
    std::uint32_t count = 7;
    EXPECT_EQ(primitive.readPowerupStates(&count, t), nullptr);
    expectReport(t, -50004, kFile, 150);
    EXPECT_EQ(count, 7u);
}

// Each failed allocation of a write reports its layer's code (-50352, or the memory's own -52000 for
// a buffer of its transfers), leaks nothing and leaves the storage closed (the next write succeeds).
TEST_F(tZenkProgPowerupPrimitiveTest, AllocationFailuresOfAWriteLeaveTheStorageClosed) {
    tPortRow row(16);
    tZenkProgPowerupPrimitive primitive(storage.eeprom.get(), &row.row, 3);
    const tProgPowerupState states[2] = {{1, 0x0F, 0x05}, {1, 0x03, 0x01}};
    tAllocationFaultWalk walk;
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        tStatus2 s;
        primitive.writePowerupStates(states, 2, s);
        if (!walk.struck()) {
            EXPECT_EQ(reportOf(s), kClean);
            break;
        }
        EXPECT_TRUE(s.getCode() == -50352 || s.getCode() == -52000) << s.getCode();
    }
    tStatus2 s;
    primitive.writePowerupStates(states, 2, s);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(stored(0, 0), 0xFFF0u);
}

// No states at all is a write of nothing, not a refusal; a read may leave out where the count goes.
TEST_F(tZenkProgPowerupPrimitiveTest, AnEmptyWriteIsCleanAndAReadNeedsNoCount) {
    tPortRow row(32);
    tZenkProgPowerupPrimitive primitive(storage.eeprom.get(), &row.row, 3);
    const std::uint32_t before = stored(0, 0);
    tStatus2 s;
    primitive.writePowerupStates(nullptr, 0, s);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(stored(0, 0), before);
    const tProgPowerupState states[1] = {{1, 0x0F, 0x05}};
    primitive.writePowerupStates(states, 1, s);
    const tProgPowerupState* read = primitive.readPowerupStates(nullptr, s);
    ASSERT_EQ(reportOf(s), kClean);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read[0].enableMask, 0x0Fu);
    EXPECT_EQ(read[0].value, 0x05u);
}

// State 0 is a 32-bit item on a 32-line port: every byte of its mask and value goes to its own place
// in the stored word and comes back from there.
TEST_F(tZenkProgPowerupPrimitiveTest, EachByteOfAWideStateZeroKeepsItsPlace) {
    tPortRow row(32);
    tZenkProgPowerupPrimitive primitive(storage.eeprom.get(), &row.row, 3);
    const tProgPowerupState states[1] = {{1, 0x00FF0F00, 0x12345678}};
    tStatus2 s;
    primitive.writePowerupStates(states, 1, s);
    ASSERT_EQ(reportOf(s), kClean);
    EXPECT_EQ(stored(0, 0), 0xFF00F0FFu);
    EXPECT_EQ(stored(2, 0), 0x12345678u);
    const tProgPowerupState* read = primitive.readPowerupStates(nullptr, s);
    ASSERT_EQ(reportOf(s), kClean);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read[0].enableMask, 0x00FF0F00u);
    EXPECT_EQ(read[0].value, 0x12345678u);
}

// A storage that fails to close after a clean write or read: the close's report reaches the caller
// of either, after the write was committed and the read filled its count.
TEST_F(tZenkProgPowerupPrimitiveTest, AFailedCloseReachesTheCaller) {
    struct tCase {
        const char* name;
        bool write;
        std::vector<std::string> accesses;
        std::size_t commits;
    };
    const tCase cases[] = {
        {"write", true, {"enableWrites"}, 1},
        {"read", false, {"open"}, 0},
    };
    tPortRow row(16);
    const tProgPowerupState states[2] = {{1, 0x0F, 0x05}, {1, 0x03, 0x01}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tFakeContentMap map;
        for (std::uint32_t i = 0; i < 3; ++i) {
            map.tableItems[{tZenkProgPowerupPrimitive::kMaskTable, i}] = {8 * i, i == 0 ? 4u : 1u};
            map.tableItems[{tZenkProgPowerupPrimitive::kValueTable, i}] = {8 * i + 4, i == 0 ? 4u : 1u};
        }
        tRecordingEEPROM memory{std::vector<std::uint8_t>(32, 0)};
        tStatus2 s;
        nQXVEXOP100::tEEPROM eeprom(&map, &memory, s);
        ASSERT_EQ(reportOf(s), kClean);
        memory.fault.arm("close", 1, -7005);
        tZenkProgPowerupPrimitive primitive(&eeprom, &row.row, 3);
        std::uint32_t count = 0;
        if (c.write) {
            primitive.writePowerupStates(states, 2, s);
        } else {
            primitive.readPowerupStates(&count, s);
            EXPECT_EQ(count, 3u);
        }
        EXPECT_EQ(reportOf(s), (tReport{-7005, "tests/support/tRecordingEEPROM", 1}));
        EXPECT_EQ(memory.fault.calls("close"), 1u);
        EXPECT_EQ(memory.accesses, c.accesses);
        EXPECT_EQ(memory.commits.size(), c.commits);
    }
}

}  // namespace
