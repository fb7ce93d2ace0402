// Validation of the device-specific node (size, bound, CRC, format) and its key lookup, over 2048-byte
// images drawn by the image writer.
#include "source/qxkavp/kdx3/eeprom/tKDX3EEPROMDeviceSpecificNode.h"

#include "support/catalogRecords.h"
#include "support/tBenchTest.h"
#include "support/tByteArrayEEPROM.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include <qx/hw/calibrationImage.h>

#include <functional>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3EEPROMDeviceSpecificNode;
using qxhw::tCalibrationImage;
using qxhw::tCalibrationKey;

constexpr const char* kFile = "source/qxkavp/kdx3/eeprom/tKDX3EEPROMDeviceSpecificNode";
constexpr std::uint32_t kSize = 2048;
constexpr std::uint32_t kNode = 0x40;

class tKDX3EEPROMDeviceSpecificNodeTest : public tLeakCheckedTest {};

// A node of size s whose CRC matches the s - 4 bytes after the size word, however s is (the bytes
// there are the format word and whatever follows).
void putSizeWithMatchingCrc(tCalibrationImage& m, std::uint32_t s, std::uint32_t format) {
    m.putNodeHeader(kNode, 0, 1);
    m.putU32(kNode + 4, s);
    m.putU32(kNode + 8, format);
    const std::vector<std::uint8_t> covered = m.range(kNode + 8, s - 4);
    m.putU16(kNode + 4 + s, qxhw::calibrationCrc(covered));
}

TEST_F(tKDX3EEPROMDeviceSpecificNodeTest, ValidationTable) {
    const std::vector<tCalibrationKey> keys = {{64, 0x100}, {66, 0x180}};
    struct tCase {
        const char* name;
        std::function<void(tCalibrationImage&)> draw;
        tReport report;
        std::uint32_t width;
    };
    const tCase cases[] = {
        {"format 3", [&](tCalibrationImage& m) { m.putDeviceSpecificNode(kNode, 0, 3, keys); }, kClean, 2},
        {"format 4", [&](tCalibrationImage& m) { m.putDeviceSpecificNode(kNode, 0, 4, keys); }, kClean, 4},
        {"an empty table", [](tCalibrationImage& m) { m.putDeviceSpecificNode(kNode, 0, 3, {}); }, kClean, 2},
        {"S = 3", [](tCalibrationImage& m) { m.putU32(kNode + 4, 3); }, {-200152, kFile, 67}, 0},
        {"S = 4 with CRC bytes 0xFFFF",
         [](tCalibrationImage& m) { m.putU32(kNode + 4, 4); },
         {-200152, kFile, 90},
         0},
        // Below 8 there is no format word: the table length would underflow.
        {"S = 5 with a matching CRC",
         [](tCalibrationImage& m) { putSizeWithMatchingCrc(m, 5, 3); },
         {-200152, kFile, 90},
         0},
        {"S = 7 with a matching CRC",
         [](tCalibrationImage& m) { putSizeWithMatchingCrc(m, 7, 3); },
         {-200152, kFile, 90},
         0},
        // N + S + 8 would wrap to below the memory size in 32 bits.
        {"S = 0xFFFFFFF8", [](tCalibrationImage& m) { m.putU32(kNode + 4, 0xFFFFFFF8); }, {-200152, kFile, 75}, 0},
        {"S = 0xFFFFFFFF (erased)", [](tCalibrationImage&) {}, {-200152, kFile, 75}, 0},
        {"N + S + 8 one past the memory",
         [](tCalibrationImage& m) { putSizeWithMatchingCrc(m, kSize - kNode - 7, 3); },
         {-200152, kFile, 75},
         0},
        {"N + S + 8 at the memory's end",
         [](tCalibrationImage& m) { putSizeWithMatchingCrc(m, kSize - kNode - 8, 3); }, kClean, 2},
        {"a wrong CRC",
         [&](tCalibrationImage& m) {
             m.putDeviceSpecificNode(kNode, 0, 3, keys);
             m.putU8(kNode + 12, 65);
         },
         {-200152, kFile, 107},
         0},
        {"format 1",
         [&](tCalibrationImage& m) { m.putDeviceSpecificNode(kNode, 0, 1, keys); },
         {-224600, kFile, 131},
         0},
        {"format 2",
         [&](tCalibrationImage& m) { m.putDeviceSpecificNode(kNode, 0, 2, keys); },
         {-224600, kFile, 135},
         0},
        {"format 9",
         [&](tCalibrationImage& m) { m.putDeviceSpecificNode(kNode, 0, 9, keys); },
         {-50152, kFile, 139},
         0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tCalibrationImage image(kSize);
        c.draw(image);
        tByteArrayEEPROM memory(image.bytes());
        tStatus2 status;
        qxbench::resetLargestAllocationRequest();
        tKDX3EEPROMDeviceSpecificNode node(kNode, &memory, &catalog::zenkRow(), status, false);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_LE(qxbench::largestAllocationRequest(), kSize) << "the CRC buffer stays inside the memory";
        EXPECT_EQ(node.getEntryWidth(), c.width);
        if (c.width == 0) {
            EXPECT_EQ(node.getTableStart(), 0u);
            EXPECT_EQ(node.getTableLength(), 0u);
        } else {
            EXPECT_EQ(node.getTableStart(), kNode + 12);
            EXPECT_EQ(node.getTableLength(), image.u32(kNode + 4) - 8);
        }
        EXPECT_LE(memory.reachedEnd, kSize);
    }
}

TEST_F(tKDX3EEPROMDeviceSpecificNodeTest, KeyLookupTable) {
    struct tCase {
        const char* name;
        std::uint32_t format;
        std::vector<tCalibrationKey> keys;
        std::uint16_t key;
        std::uint32_t value;
    };
    const tCase cases[] = {
        {"format 4 pair {64, 70000}", 4, {{66, 1}, {64, 70000}}, 64, 70000},
        {"a 4-byte key 65600 is not key 64", 4, {{65600, 5}}, 64, 0xFFFF},
        {"key 64 after key 65600", 4, {{65600, 5}, {64, 6}}, 64, 6},
        {"format 3 values widen", 3, {{64, 0xFFFE}}, 64, 0xFFFE},
        {"a missing key", 3, {{64, 1}, {66, 2}}, 68, 0xFFFF},
        {"the first of two equal keys", 3, {{15, 7}, {15, 8}}, 15, 7},
        {"an empty table", 4, {}, 64, 0xFFFF},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tCalibrationImage image(kSize);
        image.putDeviceSpecificNode(kNode, 0, c.format, c.keys);
        tByteArrayEEPROM memory(image.bytes());
        tStatus2 status;
        tKDX3EEPROMDeviceSpecificNode node(kNode, &memory, &catalog::zenkRow(), status, false);
        EXPECT_EQ(node.getValue(c.key, status), c.value);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

// A table whose length is no whole number of pairs: the part-pair at its end is not read, so no read
// reaches past the table into the CRC.
TEST_F(tKDX3EEPROMDeviceSpecificNodeTest, APartPairAtTheTableEndIsNotRead) {
    tCalibrationImage image(kSize);
    image.putNodeHeader(kNode, 0, 1);
    image.putU32(kNode + 4, 8 + 4 + 2);  // one u16 pair and half of the next
    image.putU32(kNode + 8, 3);
    image.putU16(kNode + 12, 64);
    image.putU16(kNode + 14, 9);
    image.putU16(kNode + 16, 66);
    image.resealDeviceSpecificNode(kNode);
    tByteArrayEEPROM memory(image.bytes());
    tStatus2 status;
    tKDX3EEPROMDeviceSpecificNode node(kNode, &memory, &catalog::zenkRow(), status, false);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(node.getValue(64, status), 9u);
    EXPECT_EQ(node.getValue(66, status), 0xFFFFu);
    EXPECT_EQ(reportOf(status), kClean);
}

TEST_F(tKDX3EEPROMDeviceSpecificNodeTest, ReadsFollowTheCachedFlag) {
    tCalibrationImage image(kSize);
    image.putDeviceSpecificNode(kNode, 0, 3, {{64, 3}});
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached);
        tByteArrayEEPROM memory(image.bytes());
        tStatus2 status;
        tKDX3EEPROMDeviceSpecificNode node(kNode, &memory, &catalog::zenkRow(), status, cached);
        EXPECT_EQ(node.getValue(64, status), 3u);
        EXPECT_EQ(memory.cachedReads > 0, cached);
        EXPECT_EQ(memory.directReads > 0, !cached);
    }
}

TEST_F(tKDX3EEPROMDeviceSpecificNodeTest, FailuresOfMemoryStatusAndBuffer) {
    tStatus2 status;
    tKDX3EEPROMDeviceSpecificNode none(kNode, nullptr, &catalog::zenkRow(), status, false);
    EXPECT_EQ(reportOf(status), (tReport{-50004, kFile, 52}));
    EXPECT_EQ(none.getValue(64, status), 0u);

    tCalibrationImage image(kSize);
    image.putDeviceSpecificNode(kNode, 0, 3, {{64, 3}});
    tByteArrayEEPROM memory(image.bytes());
    // The CRC buffer is the one allocation of a validation.
    qxbench::failNthAllocation(1);
    tStatus2 starved;
    tKDX3EEPROMDeviceSpecificNode node(kNode, &memory, &catalog::zenkRow(), starved, false);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(reportOf(starved), (tReport{-50352, kFile, 98}));
    EXPECT_EQ(node.getEntryWidth(), 0u);

    // A failing device read keeps its own report.
    tByteArrayEEPROM shortMemory(
        std::vector<std::uint8_t>(image.bytes().begin(), image.bytes().begin() + kNode + 10));
    tStatus2 cut;
    tKDX3EEPROMDeviceSpecificNode truncated(kNode, &shortMemory, &catalog::zenkRow(), cut, false);
    EXPECT_EQ(reportOf(cut), (tReport{-50007, "tests/support/tByteArrayEEPROM", 1}));
}


// Without a catalog row the memory has no size: no node fits in it.
TEST_F(tKDX3EEPROMDeviceSpecificNodeTest, WithoutACatalogRowNoNodeFits) {
    tCalibrationImage image(kSize);
    image.putDeviceSpecificNode(kNode, 0, 3, {{64, 3}});
    tByteArrayEEPROM memory(image.bytes());
    tStatus2 status;
    tKDX3EEPROMDeviceSpecificNode node(kNode, &memory, nullptr, status, false);
    EXPECT_EQ(reportOf(status), (tReport{-200152, kFile, 75}));
    EXPECT_EQ(node.getEntryWidth(), 0u);
}

// A pair that cannot be read ends the lookup with 0 and the read's report, not as a missing key.
TEST_F(tKDX3EEPROMDeviceSpecificNodeTest, AnUnreadablePairGivesZero) {
    tCalibrationImage image(kSize);
    image.putDeviceSpecificNode(kNode, 0, 3, {{64, 3}, {66, 4}});
    tByteArrayEEPROM memory(image.bytes());
    tStatus2 status;
    tKDX3EEPROMDeviceSpecificNode node(kNode, &memory, &catalog::zenkRow(), status, false);
    ASSERT_EQ(reportOf(status), kClean);
    memory.bytes().resize(kNode + 14);  // the first pair's value is gone
    EXPECT_EQ(node.getValue(66, status), 0u);
    EXPECT_EQ(reportOf(status), (tReport{-50007, "tests/support/tByteArrayEEPROM", 1}));
}

// A memory whose read of more than four bytes fails with -7: the words read, the node's CRC range
// does not.
class tLongReadFailingEEPROM : public tByteArrayEEPROM {
public:
    using tByteArrayEEPROM::tByteArrayEEPROM;
    void readDirect(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer, tStatus2& status,
                    std::uint32_t byteOrder) override {
        if (length > 4 && status.isNotFatal()) {
            status.setCode(-7, "qxvexork", "test", 9);
            return;
        }
        tByteArrayEEPROM::readDirect(address, length, buffer, status, byteOrder);
    }
};

// The read of the CRC range failing keeps its own report rather than a CRC mismatch, and the node
// takes no table.
TEST_F(tKDX3EEPROMDeviceSpecificNodeTest, AFailedReadOfTheCrcRangeKeepsItsReport) {
    tCalibrationImage image(kSize);
    image.putDeviceSpecificNode(kNode, 0, 3, {{64, 3}});
    tLongReadFailingEEPROM memory(image.bytes());
    tStatus2 status;
    tKDX3EEPROMDeviceSpecificNode node(kNode, &memory, &catalog::zenkRow(), status, false);
    EXPECT_EQ(reportOf(status), (tReport{-7, "test", 9}));
    EXPECT_EQ(node.getEntryWidth(), 0u);
}

}  // namespace
}  // namespace qxtest
