// The Zenk map over its calibration image on the virtual serial EEPROM: the areas taken from the
// regions, the DAC words and power-up table found through the node keys, a missing key, the
// bounds of the regions, the memory closed on every path of initialisation, and a simulated map.
#include "source/qxkavp/kdx3/eeprom/tZenkEEPROMContentMap.h"

#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"

#include "calibration/tContentMapCases.h"
#include "support/catalogRecords.h"
#include "support/portGivenUpAtUnmap.h"
#include "support/serialEEPROMBoard.h"
#include "support/tLeakCheckedTest.h"

#include <qx/hw/familyCalibrationImages.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tDrevokKDX3EEPROM;
using nQXVEXOP100::tZenkEEPROMContentMap;

// Reports are compared by code, source path and line, so the two paths tell the Zenk map's own
// refusals from those of the shared map checks.
constexpr const char* kFile = "source/qxkavp/kdx3/eeprom/tZenkEEPROMContentMap";
constexpr const char* kQepaFile = "source/qxkavp/eeprom/tQepaEEPROMContentMap";

// This lives at namespace scope because the row below keeps a pointer to it for as long as the
// tests run.
inline const nQXVEXORLP100::tBusCaps kBusKind4 = catalog::busOfKind(4);
// Copies the Zenk row and changes only its bus, so any difference in a test that uses both rows
// comes from the bus kind.
nQXVEXORLP100::tDeviceCaps onBusKind4() {
    nQXVEXORLP100::tDeviceCaps row = catalog::zenkRow();
    row.bus = &kBusKind4;
    return row;
}
const nQXVEXORLP100::tDeviceCaps kBusKind4Row = onBusKind4();

class tZenkEEPROMContentMapTest : public tLeakCheckedTest {
protected:
    // The map points to the memory and the memory to the board's helper, so they are released from
    // the outside in. All three are gone before the base's TearDown runs.
    void TearDown() override {
        map_.reset();
        memory_.reset();
        board_.reset();
        tLeakCheckedTest::TearDown();
    }

    // The image on a fresh board, the memory built and its header parsed, the map built.
    void build(const qxhw::tZenkCalibrationImage& image, const nQXVEXORLP100::tDeviceCaps& row = catalog::zenkRow(),
               std::uint32_t simulated = 0) {
        // A test may build more than once. The old map and memory must go before the board they
        // refer to is replaced below.
        map_.reset();
        memory_.reset();
        // A copy is kept so that tests can compare what they read back with the areas and the
        // information bytes of the image.
        image_ = std::make_unique<qxhw::tZenkCalibrationImage>(image);
        board_ = std::make_unique<tSerialEEPROMBoard>(image.eeprom.image.bytes());
        ASSERT_EQ(board_->helperCode, 0);
        info_.simulated = simulated;
        // Only the address of the row is kept, so a caller must pass one that outlives the map, as
        // the catalogue row and kBusKind4Row do. A temporary would leave it dangling.
        info_.caps = &row;
        tStatus2 status;
        memory_.reset(new tDrevokKDX3EEPROM(board_->helper.get(), &row, &info_, 2048, 0, status));
        memory_->readHeader(status);
        map_.reset(new (status) tZenkEEPROMContentMap(memory_.get(), &info_, &row, status));
        ASSERT_EQ(reportOf(status), kClean);
    }
    void initialize(tStatus2& status) { map_->initialize(0, 0, 0, 0, 0, 0, 0, 0, status); }
    void buildInitialized(const qxhw::tZenkCalibrationImage& image,
                          const nQXVEXORLP100::tDeviceCaps& row = catalog::zenkRow()) {
        build(image, row);
        tStatus2 status;
        initialize(status);
        ASSERT_EQ(reportOf(status), kClean);
    }

    // The map's addresses start two bytes after the region's own address, so every expected
    // address goes through this offset.
    std::uint32_t start(std::uint32_t region) const { return image_->eeprom.regionAddress[region] + 2; }
    // Reads the bytes at a located address through the memory, so a test checks the content found
    // there and not just the number. The memory is still closed after such reads, as
    // expectMemoryClosed() confirms at the end of the tests.
    std::vector<std::uint8_t> located(std::uint32_t address, std::uint32_t size) {
        std::vector<std::uint8_t> bytes(size);
        tStatus2 status;
        memory_->readCached(address, size, bytes.data(), status, 1);
        EXPECT_EQ(reportOf(status), kClean);
        return bytes;
    }
    std::uint32_t dacWord(std::uint32_t channel, tStatus2& status) {
        std::uint32_t address = 0, size = 0;
        map_->locateCalibrationItem(tMap::kDACWordItem, 2, channel, &k10V, 0, &address, &size, status);
        // An early return keeps a refused address from being read. The caller sees the reason in
        // status, and 0xDEAD matches none of the expected words.
        if (status.isFatal()) return 0xDEAD;
        const auto b = located(address, size);
        // The word is stored with its lowest byte first: 9C FF 00 00 gives 0xFF9C. The cast on the
        // last byte avoids shifting into the sign bit of an int when that byte is 0x80 or more.
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
    // Closed, window unmapped and port 0 free again.
    void expectMemoryClosed() {
        EXPECT_EQ(memory_->getState(), tDrevokKDX3EEPROM::kClosed);
        EXPECT_FALSE(board_->ports.windowEnabled(0));
        // A fresh status makes the reservation a test of the port alone, unaffected by an error
        // the test has already provoked. The port is released again right after, so the check
        // leaves it as it found it.
        tStatus2 again;
        EXPECT_NE(board_->helper->reserveSPIPort(0, 0, again), nullptr) << "port 0 is still reserved";
        board_->helper->releasePort(0, again);
    }

    // The members are declared in order of dependence, so even without TearDown the map would be
    // destroyed before the memory, and the memory before the board.
    nQXVEXOR100::tDeviceInfoBlock info_;
    std::unique_ptr<qxhw::tZenkCalibrationImage> image_;
    std::unique_ptr<tSerialEEPROMBoard> board_;
    std::unique_ptr<tDrevokKDX3EEPROM> memory_;
    std::unique_ptr<tZenkEEPROMContentMap> map_;
};

TEST_F(tZenkEEPROMContentMapTest, AreasAreTheRegionsAndTheMemoryEndsClosed) {
    buildInitialized(qxhw::zenkCalibrationImage());
    const std::uint32_t length = qxhw::calibrationAreaSize(qxhw::kZenkCalibrationGeometry);
    tStatus2 status;
    EXPECT_EQ(map_->layoutBase(kA, status), start(0));
    EXPECT_EQ(map_->layoutBase(kB, status), start(1));
    EXPECT_EQ(map_->layoutSize(kA, status), length);
    EXPECT_EQ(map_->layoutSize(kB, status), length);
    // The information items do not depend on the layout.
    map_->setLayout(kB, status);
    std::uint32_t address = 0, size = 0;
    map_->locateInfoItem(tMap::kInfoItemSecond, &address, &size, status);
    // The information items lie in region 2. The first takes 10 bytes, so the second starts at 10,
    // and the recorded item below runs from byte 20 to the end.
    EXPECT_EQ(address, start(2) + 10);
    EXPECT_EQ(size, 10u);
    map_->locateInfoItem(tMap::kInfoItemRecorded, &address, &size, status);
    EXPECT_EQ(located(address, size),
              std::vector<std::uint8_t>(image_->information.begin() + 20, image_->information.end()));
    map_->locateCalibrationItem(18, 1, 0, &k5V, 0, &address, &size, status);
    // Layout B is still selected here, so the bytes must come from area B. Area A is checked only
    // after the layout is switched back.
    EXPECT_EQ(located(address, size),
              std::vector<std::uint8_t>(image_->areaB.begin() + 96, image_->areaB.begin() + 100));
    map_->setLayout(kA, status);
    map_->locateCalibrationItem(17, 2, 1, &k10V, 0, &address, &size, status);
    // The path to side 2, record 1: 16 leading bytes, the 124-byte side 1 record, side 2 record 0
    // with 49 bytes, then 17 bytes to the first range entry, 206 in all.
    const std::uint32_t sideTwo = 16 + 124 + 49 + 17;
    EXPECT_EQ(located(address, size),
              std::vector<std::uint8_t>(image_->areaA.begin() + sideTwo, image_->areaA.begin() + sideTwo + 4));
    EXPECT_EQ(reportOf(status), kClean);
    expectMemoryClosed();
}

TEST_F(tZenkEEPROMContentMapTest, DACWordsAndThePowerUpTableComeFromTheNodeKeys) {
    for (const auto* row : {&catalog::zenkRow(), &kBusKind4Row}) {
        SCOPED_TRACE(row == &kBusKind4Row ? "node at 4" : "node through the tree");
        // The image and the row must agree on where the node is, so the same condition chooses
        // both.
        buildInitialized(qxhw::zenkCalibrationImage(qxhw::kDACWords, row == &kBusKind4Row), *row);
        tStatus2 status;
        for (std::uint32_t channel = 0; channel < 4; ++channel) {
            EXPECT_EQ(dacWord(channel, status), qxhw::kDACWords[channel]) << "channel " << channel;
        }
        EXPECT_EQ(reportOf(status), kClean);
        // Port 0 takes four bytes per table, ports 1 and 2 one byte each. Table 2 comes first and
        // table 0 follows it, so table 0 is at t0 + 4 for port 0 and at t1 + 2 and t1 + 3 for the
        // other two. Tables 1 and 4 and port 3 are refused.
        const std::uint32_t t0 = qxhw::kZenkTablePort0, t1 = qxhw::kZenkTablePorts1And2;
        const tReport refused{-50003, kFile, 199};
        const tTableCase cases[] = {
            {2, 0, t0, 4, kClean},     {2, 1, t1, 1, kClean},     {2, 2, t1 + 1, 1, kClean},
            {0, 0, t0 + 4, 4, kClean}, {0, 1, t1 + 2, 1, kClean}, {0, 2, t1 + 3, 1, kClean},
            {1, 0, 0, 0, refused},     {4, 0, 0, 0, refused},     {0, 3, 0, 0, refused},
        };
        for (const tTableCase& c : cases) expectTableItem(*map_, c);
        expectMemoryClosed();
    }
}

TEST_F(tZenkEEPROMContentMapTest, AMissingDACKeyIsNotSupported) {
    // Only three words are in this image, so channel 3 is a valid channel whose key is absent,
    // while channel 4 is no channel at all.
    buildInitialized(qxhw::zenkCalibrationImage({0x0123, 0x0456, 0xFF9C}));
    tStatus2 present;
    // The word comes back as stored, without sign extension: 0x0000FF9C, not 0xFFFFFF9C.
    EXPECT_EQ(dacWord(2, present), 0xFF9Cu);
    struct tCase {
        std::uint32_t channel;
        std::uint32_t address;
        tReport report;
    };
    // The two refusals differ in the address they leave: kMissingKey when the channel is in range
    // but its key was not found, 0 when the channel number itself is out of range.
    const tCase cases[] = {
        {3, tZenkEEPROMContentMap::kMissingKey, {-50256, kFile, 176}},
        {4, 0, {-50256, kFile, 171}},
        {0xFFFFFFFF, 0, {-50256, kFile, 171}},
    };
    for (const tCase& c : cases) {
        tStatus2 status;
        // Starting both at 7 shows that a refusal really overwrites them, since neither expected
        // value is 7.
        std::uint32_t address = 7, size = 7;
        map_->locateCalibrationItem(tMap::kDACWordItem, 2, c.channel, &k10V, 0, &address, &size, status);
        EXPECT_EQ(reportOf(status), c.report) << c.channel;
        EXPECT_EQ(address, c.address) << c.channel;
        EXPECT_EQ(size, 0u) << c.channel;
    }
}

TEST_F(tZenkEEPROMContentMapTest, LocatedRangesStayInsideTheirRegion) {
    buildInitialized(qxhw::zenkCalibrationImage());
    // n = 1 and two side-2 records: 238 bytes.
    expectLocated(*map_, {"side 2 record 1 ends the region", 2, 1, 0, 18, &k1V, kA, 16 + 124 + 49 + 45, 4, kClean});
    // Record 2 would begin at 16 + 124 + 2 * 49 = 238, exactly the end of the area, so it is the
    // first index to be refused. The case before ends at 234 + 4 = 238 and still fits.
    expectLocated(*map_, {"side 2 record 2", 2, 2, 1, 19, nullptr, kA, 0, 0, {-50003, kQepaFile, 244}});
    expectLocated(*map_, {"side 1 record 1", 1, 1, 1, 19, nullptr, kB, 0, 0, {-50003, kQepaFile, 203}});
    for (const std::uint32_t layout : {kA, kB}) {
        tStatus2 status;
        map_->setLayout(layout, status);
        // The two odd indices make a 32-bit product wrap back into the area: 0x02108422 * 124
        // leaves 120, and 0x05397829 * 49 falls 39 short of 2^32, so adding 16 + 124 gives 101. A
        // bound checked only after the multiplication would accept both.
        for (const std::uint32_t index : {1u, 2u, 0x02108422u, 0x05397829u, 0xFFFFFFFFu}) {
            expectInsideArea(*map_, 18, 1, index, &k100mV, 0);
            expectInsideArea(*map_, 19, 2, index, nullptr, 1);
        }
    }
}

// The selector is changed after build() has parsed the header, so the failure falls inside
// initialize(), while the map has the memory in use.
TEST_F(tZenkEEPROMContentMapTest, AFailedNodeSearchStillClosesTheMemory) {
    build(qxhw::zenkCalibrationImage());
    // The selector now picks list head 1, which is empty: node 1 is not found.
    board_->chip.bytes()[qxhw::kSelectorAddress] = 1;
    tStatus2 status;
    initialize(status);
    EXPECT_EQ(status.getCode(), -50152);
    expectMemoryClosed();
}

TEST_F(tZenkEEPROMContentMapTest, ASimulatedDeviceKeepsTheConstructionValues) {
    build(qxhw::zenkCalibrationImage(), catalog::zenkRow(), 1);
    // Counted after build(), which reads the header from the chip, so the comparison covers the
    // initialisation alone.
    const std::uint64_t before = board_->chip.transactions();
    tStatus2 status;
    initialize(status);
    EXPECT_EQ(board_->chip.transactions(), before);
    // No layout has been read, so the base is still all ones and the size zero, the values set at
    // construction.
    EXPECT_EQ(map_->layoutBase(kA, status), 0xFFFFFFFFu);
    EXPECT_EQ(map_->layoutSize(kB, status), 0u);
    std::uint32_t address = 7, size = 7;
    map_->locateCalibrationItem(tMap::kDACWordItem, 2, 3, &k10V, 0, &address, &size, status);
    // No key is looked up, so channel 3 is answered with address 0 and the normal size of 4
    // instead of a refusal.
    EXPECT_EQ(address, 0u);
    EXPECT_EQ(size, 4u);
    map_->locateTableItem(0, 1, &address, &size, status);
    // The table's base is still 0, which leaves just the offset of table 0, port 1: the same 2 as
    // in t1 + 2 on a real device.
    EXPECT_EQ(address, 2u);
    EXPECT_EQ(reportOf(status), kClean);
}

// A map built with its own simulated flag reads the layout from a memory its caller keeps open, and
// leaves it open.
TEST_F(tZenkEEPROMContentMapTest, AMapOverAMemoryKeptOpenLeavesItOpen) {
    build(qxhw::zenkCalibrationImage());
    tStatus2 status;
    memory_->open(status);
    // The last argument marks only this map as simulated; info_ still describes a real device.
    // That is what separates this case from the fully simulated one above, where no layout is read
    // at all.
    tZenkEEPROMContentMap map(memory_.get(), &info_, &catalog::zenkRow(), status, 1);
    map.initialize(0, 0, 0, 0, 0, 0, 0, 0, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(memory_->getState(), tDrevokKDX3EEPROM::kReading);
    EXPECT_EQ(map.layoutBase(kA, status), start(0));
    EXPECT_EQ(map.layoutBase(kB, status), start(1));
    // Closing is left to the caller here, and only after it can port 0 be reserved again.
    memory_->close(status);
    expectMemoryClosed();
}

TEST_F(tZenkEEPROMContentMapTest, WithoutMemoryInitialisationIsRefused) {
    tStatus2 status;
    tZenkEEPROMContentMap map(nullptr, &info_, &catalog::zenkRow(), status);
    map.initialize(0, 0, 0, 0, 0, 0, 0, 0, status);
    EXPECT_EQ(reportOf(status), (tReport{-50004, kFile, 97}));
}

// The close after the layout is read failing (port 0 given up behind the memory during its unmap):
// the initialisation ends with the helper's report, and the memory is closed all the same.
TEST_F(tZenkEEPROMContentMapTest, AFailedCloseAfterTheLayoutIsReported) {
    build(qxhw::zenkCalibrationImage());
    // Armed after build(), so that it acts on the unmap during the initialisation and not on one
    // made while the header was read.
    const auto givenUp = givePortUpAtUnmap(*board_, 1);
    tStatus2 status;
    initialize(status);
    // These two checks come first because the report below proves something only if the port was
    // really given up, and without an error of its own.
    ASSERT_TRUE(givenUp->givenUp);
    ASSERT_EQ(reportOf(givenUp->status), kClean);
    EXPECT_EQ(reportOf(status), (tReport{-50150, "qxkdx3/configPort/tConfigPortHelper", 706}));
    expectMemoryClosed();
}

}  // namespace
}  // namespace qxtest
