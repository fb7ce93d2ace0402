// The image writer's whole images, read back through the module's format readers: what h7's and
// h8's chips start from.
#include "source/qxkavp/kdx3/eeprom/tDrevokRootNode.h"
#include "source/qxkavp/kdx3/eeprom/tKDX3EEPROMDeviceSpecificNode.h"
#include "source/qxkavp/tCRC.h"

#include "support/catalogRecords.h"
#include "support/tBenchTest.h"
#include "support/tByteArrayEEPROM.h"
#include "support/tReport.h"

#include <qx/hw/calibrationImage.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tDrevokRootNode;
using nQXVEXOP100::tKDX3EEPROMDeviceSpecificNode;

class tCalibrationImageTest : public tBenchTest {};

// Builds the same regions twice, once with a tree whose root leads to the node and once with the
// node at its fixed address, then checks the written bytes against what the module's readers and
// its CRC function return.
TEST_F(tCalibrationImageTest, ASerialEEPROMImageReadsBackThroughTheModulesReaders) {
    qxhw::tSerialEEPROMLayout layout;
    // Lengths 3, 5 and 1 all differ, so regions laid out in another order would give other
    // addresses below.
    layout.regionData[0] = {1, 2, 3};
    layout.regionData[1] = {4, 5, 6, 7, 8};
    layout.regionData[2] = {9};
    layout.extraKeys = {{16, 0x1234}};
    for (const bool fixedNode : {false, true}) {
        SCOPED_TRACE(fixedNode);
        layout.fixedNode = fixedNode;
        const qxhw::tSerialEEPROMImage built = qxhw::buildSerialEEPROMImage(layout);
        tByteArrayEEPROM memory(built.image.bytes());
        tStatus2 status;
        // With a fixed node there is no tree to search, so the node's address is 4 from the start.
        std::uint32_t node = 4;
        if (!fixedNode) {
            tDrevokRootNode root(&memory, &catalog::zenkRow(), status, false);
            node = root.findNode(1, status);
            EXPECT_EQ(node, layout.nodeAddress);
        }
        tKDX3EEPROMDeviceSpecificNode specific(node, &memory, &catalog::zenkRow(), status, false);
        // Key 64 holds the start of the whole region area, while 66 and 68 hold the addresses of
        // regions 0 and 2.
        EXPECT_EQ(specific.getValue(64, status), layout.regionArea);
        EXPECT_EQ(specific.getValue(66, status), built.regionAddress[0]);
        EXPECT_EQ(specific.getValue(68, status), built.regionAddress[2]);
        EXPECT_EQ(specific.getValue(16, status), 0x1234u);
        EXPECT_EQ(reportOf(status), kClean);
        // Regions 1, 0, 2 follow one another, each {u16 L, data, u16 CRC}.
        EXPECT_EQ(built.regionAddress[1], layout.regionArea);
        // Region 1 takes 2 length bytes, 5 data bytes and 2 CRC bytes, so region 0 starts 9 bytes
        // after it and region 2 another 7 bytes on, at regionArea + 16.
        EXPECT_EQ(built.regionAddress[0], built.regionAddress[1] + 4 + 5);
        EXPECT_EQ(built.regionAddress[2], built.regionAddress[0] + 4 + 3);
        for (int r = 0; r < 3; ++r) {
            const std::uint32_t p = built.regionAddress[r];
            const std::uint32_t length = built.image.u16(p);
            EXPECT_EQ(length, layout.regionData[r].size());
            // The CRC covers the data alone; the length word before it is left out.
            EXPECT_EQ(built.image.u16(p + 2 + length),
                      nQXVEXOP100::crc16(built.image.bytes().data() + p + 2, length));
        }
    }
}

TEST_F(tCalibrationImageTest, AFlashImageHoldsItsKeysAndValidRecords) {
    qxhw::tFlashLayout layout;
    // Key 70000 is above 0xFFFF, so it can't be stored as a 16-bit key.
    layout.keys = {{64, 0x1000}, {65, 0x2000}, {70000, 3}};
    layout.records = {{0x1000, {1, 2, 3, 4}, 4}, {0x2000, {5, 6, 7, 8}, 9}};
    qxhw::tCalibrationImage image = qxhw::buildFlashImage(layout);
    static const nQXVEXORLP100::tEEPROMCaps kFlash = catalog::storageOfSize(catalog::quentaRow(), 0x10000);
    nQXVEXORLP100::tDeviceCaps caps = catalog::quentaRow();
    // The row keeps only a pointer to the storage record, so kFlash must outlive caps.
    caps.eeprom = &kFlash;
    tByteArrayEEPROM memory(image.bytes());
    tStatus2 status;
    tDrevokRootNode root(&memory, &caps, status, false);
    tKDX3EEPROMDeviceSpecificNode node(root.findNode(1, status), &memory, &caps, status, false);
    EXPECT_EQ(node.getValue(65, status), 0x2000u);
    EXPECT_EQ(reportOf(status), kClean);
    for (const auto& record : layout.records) {
        EXPECT_TRUE(image.recordValid(record.address, 4));
        EXPECT_EQ(image.u32(record.address + 6), record.counter);
        // Unlike a serial region's, this CRC also covers the counter: 4 data bytes and 4 counter
        // bytes from address + 2, which puts the CRC at address + 10.
        EXPECT_EQ(image.u16(record.address + 10), nQXVEXOP100::crc16(image.bytes().data() + record.address + 2, 8));
    }
    // 0x1003 is the second data byte, which held 2, so the stored CRC no longer matches.
    image.putU8(0x1003, 0);
    EXPECT_FALSE(image.recordValid(0x1000, 4));
    // Resealing takes the CRC over the bytes as they are now, so the record is valid again with
    // the changed byte kept.
    image.resealRecord(0x1000, 4);
    EXPECT_TRUE(image.recordValid(0x1000, 4));
    EXPECT_EQ(image.u8(0x3000), 0xFF) << "the rest stays erased";
}

TEST_F(tCalibrationImageTest, AStorePastTheEndIsARecordedFailure) {
    qxhw::tCalibrationImage image(16);
    // Bytes 14 to 17 would be needed but the image ends at 15; the store is refused whole, so 14
    // and 15 keep their 0xFF too.
    image.putU32(14, 0);
    EXPECT_EQ(qxbench::takeFailures().size(), 1u);
    EXPECT_EQ(image.bytes(), std::vector<std::uint8_t>(16, 0xFF));
}

}  // namespace
}  // namespace qxtest
