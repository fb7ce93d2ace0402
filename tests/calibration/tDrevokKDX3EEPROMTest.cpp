// The Zenk boards' serial EEPROM on the virtual chip behind configuration port 0: the header parse
// and its region checksums, the checksums kept by direct writes, the access states, read-back and
// busy handling, the SPI programming as a register log, a simulated device, and the bounds that keep
// every transfer on the chip.
#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"
#include "source/qxkavp/kdx3/eeprom/tKDX3EEPROMDeviceSpecificNode.h"

#include "qxkdx3/tDrevokConfigPortSPI.gen.h"

#include "support/catalogRecords.h"
#include "support/makeFailed.h"
#include "support/serialEEPROMBoard.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tForwardingAccessor.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"
#include "support/portGivenUpAtUnmap.h"

#include <qx/bench/clock.h>
#include <qx/hw/calibrationImage.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tDrevokKDX3EEPROM;

constexpr const char* kFile = "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM";
constexpr const char* kBaseFile = "source/qxkavp/kdx3/eeprom/tBaseKDX3EEPROM";
constexpr const char* kCacheFile = "source/qxkavp/tMemoryCache";
constexpr std::uint32_t kSize = 2048;
constexpr std::uint32_t kHost = 1;
constexpr std::uint32_t kReading = tDrevokKDX3EEPROM::kReading;
constexpr std::uint32_t kWriting = tDrevokKDX3EEPROM::kWriting;
constexpr std::uint32_t kClosed = tDrevokKDX3EEPROM::kClosed;
// A byte outside every region and the node tree.
constexpr std::uint32_t kFreeByte = 0x400;

// Catalog rows: the Zenk row, without its calibration record, and on bus kind 4.
nQXVEXORLP100::tDeviceCaps withoutCalibration() {
    nQXVEXORLP100::tDeviceCaps row = catalog::zenkRow();
    row.calibration = nullptr;
    return row;
}
inline const nQXVEXORLP100::tBusCaps kBusKind4 = catalog::busOfKind(4);
nQXVEXORLP100::tDeviceCaps onBusKind4() {
    nQXVEXORLP100::tDeviceCaps row = catalog::zenkRow();
    row.bus = &kBusKind4;
    return row;
}
const nQXVEXORLP100::tDeviceCaps kNoCalibrationRow = withoutCalibration();
const nQXVEXORLP100::tDeviceCaps kBusKind4Row = onBusKind4();

qxhw::tSerialEEPROMLayout layout(bool fixedNode = false) {
    qxhw::tSerialEEPROMLayout l;
    l.fixedNode = fixedNode;
    for (std::uint8_t i = 0; i < 16; ++i) l.regionData[0].push_back(static_cast<std::uint8_t>(0x10 + i));
    for (std::uint8_t i = 0; i < 24; ++i) l.regionData[1].push_back(static_cast<std::uint8_t>(0x40 + 3 * i));
    for (std::uint8_t i = 0; i < 12; ++i) l.regionData[2].push_back(static_cast<std::uint8_t>(0xA0 ^ i));
    return l;
}

// The memory with its region checksum helpers open to the tests.
class tOpenRegionsEEPROM : public tDrevokKDX3EEPROM {
public:
    using tBaseKDX3EEPROM::computeRegionChecksum;
    using tBaseKDX3EEPROM::readU32;
    using tBaseKDX3EEPROM::regionChecksumAddress;
    using tBaseKDX3EEPROM::verifyRegionChecksum;
    using tDrevokKDX3EEPROM::tDrevokKDX3EEPROM;
};

// The Zenk row's memory over a freshly built chip.
class tDrevokKDX3EEPROMTest : public tLeakCheckedTest {
public:
    void TearDown() override {
        memory_.reset();
        board_.reset();
        tLeakCheckedTest::TearDown();
    }

    void build(const qxhw::tSerialEEPROMImage& image, const nQXVEXORLP100::tDeviceCaps& row = catalog::zenkRow(),
               std::uint32_t simulated = 0, std::uint32_t regionEnd = tSerialEEPROMBoard::kBarSize) {
        image_ = image;
        memory_.reset();
        board_ = std::make_unique<tSerialEEPROMBoard>(image.image.bytes(), regionEnd);
        ASSERT_EQ(board_->helperCode, 0);
        info_.simulated = simulated;
        info_.caps = &row;
        tStatus2 status;
        memory_ = std::make_unique<tDrevokKDX3EEPROM>(board_->helper.get(), &row, &info_, kSize, 0, status);
        ASSERT_EQ(status.getCode(), 0);
    }
    // Built and its header parsed without an error.
    void buildParsed(const qxhw::tSerialEEPROMImage& image,
                     const nQXVEXORLP100::tDeviceCaps& row = catalog::zenkRow()) {
        build(image, row);
        tStatus2 status;
        memory_->readHeader(status);
        ASSERT_TRUE(status.isNotFatal()) << reportOf(status);
    }

    qxhw::tSerialEEPROM& chip() { return board_->chip; }
    std::uint32_t length(std::uint32_t region) {
        return static_cast<std::uint32_t>(image_.image.u16(image_.regionAddress[region]));
    }
    std::uint32_t start(std::uint32_t region) { return image_.regionAddress[region] + 2; }
    std::uint32_t checksumAt(std::uint32_t region) { return start(region) + length(region); }
    // The checksum the chip holds for a region, and the one its bytes call for.
    std::uint16_t storedChecksum(std::uint32_t region) {
        const auto& b = chip().bytes();
        return static_cast<std::uint16_t>(b[checksumAt(region)] | b[checksumAt(region) + 1] << 8);
    }
    std::uint16_t dataChecksum(std::uint32_t region) {
        return qxhw::calibrationCrc(chip().bytes().data() + start(region), length(region));
    }
    // Every region's stored checksum set to a value its bytes do not give.
    static void spoilChecksums(qxhw::tSerialEEPROMImage& image) {
        for (std::uint32_t r = 0; r < 3; ++r) {
            const std::uint32_t p = image.regionAddress[r];
            const std::uint32_t at = p + 2 + image.image.u16(p);
            image.image.putU16(at, static_cast<std::uint16_t>(image.image.u16(at) ^ 0x0101));
        }
    }
    // A pair of the device-specific node (format 3) given another key or value, resealed.
    static void setPair(qxhw::tSerialEEPROMImage& image, std::uint16_t key, std::uint16_t newKey,
                        std::uint16_t value) {
        const std::uint32_t node = image.nodeAddress;
        const std::uint32_t tableEnd = node + 4 + image.image.u32(node + 4);
        for (std::uint32_t at = node + 12; at < tableEnd; at += 4) {
            if (image.image.u16(at) != key) continue;
            image.image.putU16(at, newKey);
            image.image.putU16(at + 2, value);
        }
        image.image.resealDeviceSpecificNode(node);
    }
    bool isChecksumByte(std::uint32_t address) {
        for (std::uint32_t r = 0; r < 3; ++r) {
            if (address == checksumAt(r) || address == checksumAt(r) + 1) return true;
        }
        return false;
    }

    qxhw::tSerialEEPROMImage image_{qxhw::tCalibrationImage(0), 0, {}};
    nQXVEXOR100::tDeviceInfoBlock info_;
    std::unique_ptr<tSerialEEPROMBoard> board_;
    std::unique_ptr<tDrevokKDX3EEPROM> memory_;
};

TEST_F(tDrevokKDX3EEPROMTest, HeaderParse) {
    struct tCase {
        const char* name;
        bool fixedNode;
        const nQXVEXORLP100::tDeviceCaps* row;
        std::function<void(qxhw::tSerialEEPROMImage&)> spoil;
        tReport report;
        bool verified;
        bool regions;           // the regions were found
        bool checksumsWritten;  // all three stored checksums now match their data
    };
    const tCase cases[] = {
        {"intact", false, &catalog::zenkRow(), [](qxhw::tSerialEEPROMImage&) {}, kClean, true, true, true},
        {"erased region-1 checksum: all three written", false, &catalog::zenkRow(),
         [](qxhw::tSerialEEPROMImage& m) {
             spoilChecksums(m);
             const std::uint32_t p = m.regionAddress[1];
             m.image.putU16(p + 2 + m.image.u16(p), 0xFFFF);
         },
         kClean, false, true, true},
        {"wrong region-0 checksum",
         false,
         &catalog::zenkRow(),
         [](qxhw::tSerialEEPROMImage& m) {
             const std::uint32_t p = m.regionAddress[0];
             m.image.putU16(p + 2 + m.image.u16(p), 0x1234);
         },
         {+200047, kBaseFile, 351},
         true,
         true,
         false},
        {"wrong region-1 checksum",
         false,
         &catalog::zenkRow(),
         [](qxhw::tSerialEEPROMImage& m) {
             const std::uint32_t p = m.regionAddress[1];
             m.image.putU16(p + 2 + m.image.u16(p), 0x1234);
         },
         {+200046, kBaseFile, 348},
         true,
         true,
         false},
        {"wrong region-2 checksum",
         false,
         &catalog::zenkRow(),
         [](qxhw::tSerialEEPROMImage& m) {
             const std::uint32_t p = m.regionAddress[2];
             m.image.putU16(p + 2 + m.image.u16(p), 0x1234);
         },
         {+200054, kBaseFile, 354},
         true,
         true,
         false},
        {"region 2 running past the chip",
         false,
         &catalog::zenkRow(),
         [](qxhw::tSerialEEPROMImage& m) { m.image.putU16(m.regionAddress[2], 0x700); },
         {-50007, "source/qxkavp/tCRC", 54},
         false,
         true,
         false},
        {"region 0's length word at the chip's last byte",
         false,
         &catalog::zenkRow(),
         [](qxhw::tSerialEEPROMImage& m) { setPair(m, 66, 66, 2047); },
         {-50007, kFile, 118},
         false,
         false,
         false},
        {"missing region key",
         false,
         &catalog::zenkRow(),
         [](qxhw::tSerialEEPROMImage& m) { setPair(m, 68, 99, m.regionAddress[2]); },
         {-50007, kFile, 118},
         false,
         false,
         false},
        {"no calibration record: no region work", false, &kNoCalibrationRow,
         [](qxhw::tSerialEEPROMImage& m) {
             const std::uint32_t p = m.regionAddress[1];
             m.image.putU16(p + 2 + m.image.u16(p), 0xFFFF);
         },
         kClean, false, false, false},
        {"bus kind 4: the node at address 4", true, &kBusKind4Row, [](qxhw::tSerialEEPROMImage&) {}, kClean, true,
         true, true},
        // An erased region-1 length word: the regions stand, but no checksum is looked for or written.
        {"erased region-1 length: no checksum work", false, &catalog::zenkRow(),
         [](qxhw::tSerialEEPROMImage& m) { m.image.putU16(m.regionAddress[1], 0xFFFF); }, kClean, false, true, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        qxhw::tSerialEEPROMImage image = qxhw::buildSerialEEPROMImage(layout(c.fixedNode));
        c.spoil(image);
        build(image, *c.row);
        tStatus2 status;
        memory_->readHeader(status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(memory_->checksumsVerified(), c.verified);
        EXPECT_EQ(memory_->getState(), kClosed);
        EXPECT_FALSE(board_->ports.windowEnabled(0));
        tStatus2 fresh;
        if (c.regions) {
            EXPECT_EQ(memory_->getRegion1Start(fresh), start(1));
            EXPECT_EQ(memory_->getRegion0Start(fresh), start(0));
            EXPECT_EQ(memory_->getRegion2Start(fresh), start(2));
            EXPECT_EQ(memory_->getRegion0Length(fresh), length(0));
            EXPECT_EQ(memory_->getRegion1Length(fresh), length(1));
            EXPECT_EQ(memory_->getRegion2Length(fresh), length(2));
        } else {
            EXPECT_EQ(memory_->getRegion0Start(fresh) | memory_->getRegion1Length(fresh), 0u);
        }
        if (c.checksumsWritten) {
            for (std::uint32_t r = 0; r < 3; ++r) EXPECT_EQ(storedChecksum(r), dataChecksum(r)) << "region " << r;
        } else if (c.report.code >= 0) {
            EXPECT_EQ(chip().bytes(), image.image.bytes()) << "the chip stays as it was";
        }
    }
}

TEST_F(tDrevokKDX3EEPROMTest, DirectWritesKeepTheChecksumsOfTheRegionsTheyTouch) {
    struct tCase {
        const char* name;
        std::function<std::uint32_t(tDrevokKDX3EEPROMTest&)> address;
        std::function<std::uint32_t(tDrevokKDX3EEPROMTest&)> length;
        std::set<std::uint32_t> rewritten;
    };
    const tCase cases[] = {
        {"one byte inside region 0", [](auto& t) { return t.start(0) + 5; }, [](auto&) { return 1u; }, {0}},
        {"region 2's first byte", [](auto& t) { return t.start(2); }, [](auto&) { return 1u; }, {2}},
        {"from region 1 into region 2",
         [](auto& t) { return t.start(1) + 3; },
         [](auto& t) { return t.start(2) + 3 - (t.start(1) + 3); },
         {0, 1, 2}},
        {"from below the checksummed area into region 1",
         [](auto& t) { return t.image_.regionAddress[1] - 2; },
         [](auto&) { return 8u; },
         {1}},
        {"past region 2", [](auto& t) { return t.checksumAt(2) + 4; }, [](auto&) { return 3u; }, {}},
        {"ending below the checksummed area",
         [](auto& t) { return t.image_.regionAddress[1] - 6; },
         [](auto&) { return 4u; },
         {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        qxhw::tSerialEEPROMImage image = qxhw::buildSerialEEPROMImage(layout());
        spoilChecksums(image);
        build(image);
        tStatus2 parse;
        memory_->readHeader(parse);
        ASSERT_EQ(parse.getCode(), +200046);
        ASSERT_TRUE(memory_->checksumsVerified());
        std::uint16_t spoilt[3];
        for (std::uint32_t r = 0; r < 3; ++r) spoilt[r] = storedChecksum(r);

        const std::uint32_t address = c.address(*this);
        std::vector<std::uint8_t> data(c.length(*this));
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<std::uint8_t>(~chip().bytes()[address + i]);
        tStatus2 status;
        memory_->open(status);
        memory_->enableWrites(status);
        memory_->writeDirect(address, static_cast<std::uint32_t>(data.size()), data.data(), status, kHost);
        EXPECT_EQ(reportOf(status), kClean);
        // Written bytes stay, but for checksums the write covered, which the upkeep then wrote.
        for (std::uint32_t i = 0; i < data.size(); ++i) {
            if (!isChecksumByte(address + i)) {
                EXPECT_EQ(chip().bytes()[address + i], data[i]) << "byte " << address + i;
            }
        }
        for (std::uint32_t r = 0; r < 3; ++r) {
            if (c.rewritten.count(r) != 0)
                EXPECT_EQ(storedChecksum(r), dataChecksum(r)) << "region " << r << " rewritten";
            else EXPECT_EQ(storedChecksum(r), spoilt[r]) << "region " << r << " left alone";
        }
    }
}

TEST_F(tDrevokKDX3EEPROMTest, TransfersInEachState) {
    using tOperation = std::function<void(tDrevokKDX3EEPROM&, tStatus2&)>;
    std::uint8_t buffer[4] = {};
    const std::uint8_t one[1] = {0x5A};
    const tOperation readDirect = [&](auto& m, auto& s) { m.readDirect(kFreeByte, 4, buffer, s, kHost); };
    const tOperation writeDirect = [&](auto& m, auto& s) { m.writeDirect(kFreeByte, 1, one, s, kHost); };
    const tOperation load = [](auto& m, auto& s) { m.load(s); };
    const tOperation commit = [](auto& m, auto& s) { m.commit(s); };
    const tOperation readNothing = [&](auto& m, auto& s) { m.readDirect(kFreeByte, 0, buffer, s, kHost); };
    const tOperation writeNothing = [&](auto& m, auto& s) { m.writeDirect(kFreeByte, 0, one, s, kHost); };
    const tOperation readCachedNothing = [&](auto& m, auto& s) { m.readCached(kFreeByte, 0, buffer, s, kHost); };
    const tOperation writeCachedNothing = [&](auto& m, auto& s) { m.writeCached(0, 0, one, s, kHost); };
    const tOperation readNowhere = [](auto& m, auto& s) { m.readDirect(kFreeByte, 4, nullptr, s, kHost); };
    const tOperation writeNothingGiven = [](auto& m, auto& s) { m.writeDirect(kFreeByte, 1, nullptr, s, kHost); };
    const tOperation readIntoCache = [](auto& m, auto& s) { m.readIntoCache(kFreeByte, 4, s); };
    const tOperation commitBytes = [&](auto& m, auto& s) { m.commit(one, one + 1, kFreeByte, 1, s); };
    struct tCase {
        const char* name;
        std::uint32_t state;
        tOperation operation;
        tReport report;
        bool reachesChip;
    };
    const tCase cases[] = {
        {"readDirect closed", kClosed, readDirect, {-50009, kFile, 116}, false},
        {"readDirect reading", kReading, readDirect, kClean, true},
        {"readDirect writing", kWriting, readDirect, kClean, true},
        {"writeDirect closed", kClosed, writeDirect, {-50009, kFile, 155}, false},
        {"writeDirect reading", kReading, writeDirect, {-50009, kFile, 155}, false},
        {"writeDirect writing", kWriting, writeDirect, kClean, true},
        {"load closed", kClosed, load, {-50009, kFile, 199}, false},
        {"load reading", kReading, load, kClean, true},
        {"load writing", kWriting, load, {-50009, kFile, 199}, false},
        {"commit closed", kClosed, commit, {-50012, kFile, 218}, false},
        {"commit reading", kReading, commit, {-50012, kFile, 218}, false},
        {"commit writing, nothing changed", kWriting, commit, kClean, false},
        {"readDirect of no bytes", kReading, readNothing, kClean, false},
        {"writeDirect of no bytes", kWriting, writeNothing, kClean, false},
        {"readCached of no bytes", kClosed, readCachedNothing, {-50007, kCacheFile, 403}, false},
        {"writeCached of no bytes at 0", kClosed, writeCachedNothing, {-50007, kCacheFile, 375}, false},
        {"readDirect without a buffer", kReading, readNowhere, {-50004, kFile, 119}, false},
        {"writeDirect without data", kWriting, writeNothingGiven, {-50004, kFile, 158}, false},
        {"readIntoCache closed", kClosed, readIntoCache, {-50009, kFile, 684}, false},
        {"readIntoCache reading", kReading, readIntoCache, kClean, true},
        {"commit of bytes closed", kClosed, commitBytes, {-50012, kFile, 218}, false},
        {"commit of bytes reading", kReading, commitBytes, {-50012, kFile, 218}, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        build(qxhw::buildSerialEEPROMImage(layout()));
        tStatus2 setUp;
        if (c.state != kClosed) memory_->open(setUp);
        if (c.state == kWriting) memory_->enableWrites(setUp);
        ASSERT_EQ(setUp.getCode(), 0);
        const std::uint64_t before = chip().transactions();
        tStatus2 status;
        c.operation(*memory_, status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(chip().transactions() != before, c.reachesChip);
        EXPECT_EQ(memory_->getState(), c.state);
    }
}

TEST_F(tDrevokKDX3EEPROMTest, AByteThatReadsBackWrongIsReportedAndCommittedAgainByTheNextCommit) {
    build(qxhw::buildSerialEEPROMImage(layout()));
    tStatus2 status;
    memory_->open(status);
    memory_->enableWrites(status);
    const std::uint8_t value[1] = {0x3C};
    memory_->writeCached(kFreeByte, 1, value, status, kHost);
    chip().dropWrites(kFreeByte, 1);
    memory_->commit(status);
    EXPECT_EQ(reportOf(status), (tReport{-200152, kFile, 663}));
    EXPECT_EQ(chip().bytes()[kFreeByte], 0xFF);
    EXPECT_EQ(memory_->getState(), kWriting);

    tStatus2 retry;
    memory_->commit(retry);
    EXPECT_EQ(reportOf(retry), kClean);
    EXPECT_EQ(chip().bytes()[kFreeByte], 0x3C);
    EXPECT_EQ(chip().bytesWritten(), 2u);
}

TEST_F(tDrevokKDX3EEPROMTest, AChipBusyPastFiftySleepsIsReported) {
    struct tCase {
        std::uint32_t busyPolls;
        tReport report;
        std::uint64_t statusReads;  // one after the write enable, the rest after the write
    };
    const tCase cases[] = {
        {3, kClean, 1 + 4},
        {50, kClean, 1 + 51},
        {51, {-50400, kFile, 460}, 1 + 52},
        {qxhw::iPortDevice::kForever, {-50400, kFile, 460}, 1 + 52},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.busyPolls);
        build(qxhw::buildSerialEEPROMImage(layout()));
        chip().setBusyPolls(c.busyPolls);
        tStatus2 status;
        memory_->open(status);
        memory_->enableWrites(status);
        const std::uint64_t start = qxbench::clockNanoseconds();
        const std::uint8_t value[1] = {0x11};
        memory_->writeDirect(kFreeByte, 1, value, status, kHost);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(chip().statusReads(), c.statusReads);
        // Each sleep lasts at least its millisecond.
        EXPECT_GE(qxbench::clockNanoseconds() - start, (c.statusReads - 2) * 1000000);
    }
}

TEST_F(tDrevokKDX3EEPROMTest, OpenEnableWritesAndOneByteWriteProgramThePortAsAGoldenLog) {
    build(qxhw::buildSerialEEPROMImage(layout()), kNoCalibrationRow);
    constexpr std::uint32_t kWindow = tSerialEEPROMBoard::kWindowOffset;
    constexpr std::uint32_t kAddress = 0x123;
    using tKind = qxbench::tAccess::tKind;
    struct tEntry {
        tKind kind;
        std::uint32_t offset;
        std::uint8_t width;
        std::uint64_t value;
        bool operator==(const tEntry&) const = default;
    };
    const std::vector<tEntry> expected = {
        // open: the window (2048 bytes, first pages of the region), the bus timing, reading data.
        {tKind::kWrite, 0xC0, 4, kWindow | 0x80 | 11},
        {tKind::kRead, 0xC0, 4, kWindow | 0x80 | 11},
        {tKind::kWrite, 0x580, 4, 0x0507440D},
        {tKind::kWrite, 0x584, 4, 0x8310C508},
        {tKind::kWrite, 0x58C, 4, 0x00030006},
        // enableWrites: reading the status register, the write format.
        {tKind::kWrite, 0x584, 4, 0x0000C808},
        {tKind::kWrite, 0x58C, 4, 0x00050006},
        {tKind::kWrite, 0x588, 4, 0x0800C008},
        // One byte: write enable (the command is in place), status, write with 16 address bits, status.
        {tKind::kWrite, kWindow, 1, 0x00},
        {tKind::kRead, kWindow, 1, 0x02},
        {tKind::kWrite, 0x588, 4, 0x0810C008},
        {tKind::kWrite, 0x58C, 4, 0x00050002},
        {tKind::kWrite, kWindow + kAddress, 1, 0xA7},
        {tKind::kRead, kWindow, 1, 0x00},
        // Read back in the data format, then back to writing.
        {tKind::kWrite, 0x584, 4, 0x8310C508},
        {tKind::kWrite, 0x58C, 4, 0x00030002},
        {tKind::kRead, kWindow + kAddress, 1, 0xA7},
        {tKind::kWrite, 0x584, 4, 0x0000C808},
        {tKind::kWrite, 0x58C, 4, 0x00050002},
    };
    // The port's registers, its window and target, and the window itself.
    auto ours = [](std::uint32_t offset) {
        return offset == 0xC0 || offset == 0xE0 || (offset >= 0x580 && offset < 0x590) ||
               (offset >= kWindow && offset < kWindow + kSize);
    };
    qxbench::startAccessLog();
    tStatus2 status;
    memory_->open(status);
    memory_->enableWrites(status);
    const std::uint8_t value[1] = {0xA7};
    memory_->writeDirect(kAddress, 1, value, status, kHost);
    const auto log = qxbench::stopAccessLog();
    EXPECT_EQ(reportOf(status), kClean);
    std::vector<tEntry> seen;
    const auto base = reinterpret_cast<std::uintptr_t>(board_->bar.base());
    for (const auto& a : log) {
        if (a.address < base || a.address >= base + tSerialEEPROMBoard::kBarSize) continue;
        const auto offset = static_cast<std::uint32_t>(a.address - base);
        if (ours(offset)) seen.push_back({a.kind, offset, a.width, a.value});
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(chip().bytes()[kAddress], 0xA7);
}

// enableWrites leaves the write format on the port before any byte goes: the write-mode register
// with its 8 prefix bits is written there, not with the first byte.
TEST_F(tDrevokKDX3EEPROMTest, EnableWritesWritesTheWriteFormatBeforeAnyByte) {
    build(qxhw::buildSerialEEPROMImage(layout()), kNoCalibrationRow);
    tStatus2 status;
    memory_->open(status);
    qxbench::startAccessLog();
    memory_->enableWrites(status);
    const auto log = qxbench::stopAccessLog();
    EXPECT_EQ(reportOf(status), kClean);
    const auto writeMode = reinterpret_cast<std::uintptr_t>(board_->bar.base()) + 0x588;
    std::vector<std::uint64_t> written;
    for (const auto& a : log) {
        if (a.kind == qxbench::tAccess::kWrite && a.address == writeMode) written.push_back(a.value);
    }
    EXPECT_EQ(written, (std::vector<std::uint64_t>{0x0800C008}));
    memory_->close(status);
}

// The region checksum helpers know three regions: a fourth is refused with -50003 at each helper's
// line and answers 0; the three are those of the chip's header.
TEST_F(tDrevokKDX3EEPROMTest, RegionChecksumHelpersRefuseARegionPastTheThree) {
    build(qxhw::buildSerialEEPROMImage(layout()));
    tStatus2 status;
    tOpenRegionsEEPROM memory(board_->helper.get(), &catalog::zenkRow(), &info_, kSize, 0, status);
    memory.readHeader(status);
    ASSERT_EQ(reportOf(status), kClean);
    for (std::uint32_t region = 0; region < 3; ++region) {
        SCOPED_TRACE(region);
        EXPECT_EQ(memory.computeRegionChecksum(region, status), dataChecksum(region));
        EXPECT_EQ(memory.regionChecksumAddress(region, status), checksumAt(region));
    }
    EXPECT_EQ(reportOf(status), kClean);
    for (const std::uint32_t region : {3u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(region);
        tStatus2 computed;
        EXPECT_EQ(memory.computeRegionChecksum(region, computed), 0u);
        EXPECT_EQ(reportOf(computed), (tReport{-50003, kBaseFile, 305}));
        tStatus2 address;
        EXPECT_EQ(memory.regionChecksumAddress(region, address), 0u);
        EXPECT_EQ(reportOf(address), (tReport{-50003, kBaseFile, 270}));
        tStatus2 verified;
        memory.verifyRegionChecksum(region, verified);
        EXPECT_EQ(reportOf(verified), (tReport{-50003, kBaseFile, 357}));
    }
}

// A word of the memory, read from the chip in host order; a failed read answers 0 with its report.
TEST_F(tDrevokKDX3EEPROMTest, AWordIsReadFromTheChipInHostOrder) {
    build(qxhw::buildSerialEEPROMImage(layout()));
    chip().bytes()[kFreeByte] = 0x78;
    chip().bytes()[kFreeByte + 1] = 0x56;
    chip().bytes()[kFreeByte + 2] = 0x34;
    chip().bytes()[kFreeByte + 3] = 0x12;
    tStatus2 status;
    tOpenRegionsEEPROM memory(board_->helper.get(), &catalog::zenkRow(), &info_, kSize, 0, status);
    tStatus2 closed;
    EXPECT_EQ(memory.readU32(kFreeByte, closed), 0u);
    EXPECT_EQ(reportOf(closed), (tReport{-50009, kFile, 116}));
    memory.open(status);
    EXPECT_EQ(memory.readU32(kFreeByte, status), 0x12345678u);
    EXPECT_EQ(reportOf(status), kClean);
    memory.close(status);
}

// A port another user holds is not taken: the open keeps the port's own report, leaves the memory
// closed without reaching the chip, and leaves the port to its holder.
TEST_F(tDrevokKDX3EEPROMTest, AnOpenWhileThePortIsHeldElsewhereStaysClosed) {
    build(qxhw::buildSerialEEPROMImage(layout()));
    tStatus2 held;
    ASSERT_NE(board_->helper->reserveSPIPort(0, 0, held), nullptr);
    const std::uint64_t before = chip().transactions();
    tStatus2 status;
    memory_->open(status);
    EXPECT_TRUE(status.isFatal());
    EXPECT_EQ(memory_->getState(), tDrevokKDX3EEPROM::kClosed);
    EXPECT_EQ(chip().transactions(), before);
    // The holder keeps it: the refused open gave back nothing it did not take.
    tStatus2 probe;
    EXPECT_EQ(board_->helper->reserveSPIPort(0, 0, probe), nullptr);
    board_->helper->releasePort(0, held);
    tStatus2 again;
    memory_->open(again);
    EXPECT_EQ(reportOf(again), kClean);
    memory_->close(again);
}

// A memory without its configuration port cannot open; one of the refused size has no image.
TEST_F(tDrevokKDX3EEPROMTest, WithoutAPortOrWithTheRefusedSizeNothingOpens) {
    tStatus2 built;
    tDrevokKDX3EEPROM withoutPort(nullptr, &catalog::zenkRow(), &info_, kSize, 0, built);
    ASSERT_EQ(reportOf(built), kClean);
    tStatus2 status;
    withoutPort.open(status);
    EXPECT_EQ(reportOf(status), (tReport{-50004, kFile, 380}));
    EXPECT_EQ(withoutPort.getState(), tDrevokKDX3EEPROM::kClosed);
    tStatus2 refused;
    tDrevokKDX3EEPROM refusedSize(nullptr, &catalog::zenkRow(), &info_, 0xFFFFFFFF, 0, refused);
    EXPECT_EQ(reportOf(refused), (tReport{-50150, kBaseFile, 59}));
    EXPECT_EQ(refusedSize.getMemorySize(), 0u);
}

TEST_F(tDrevokKDX3EEPROMTest, ASimulatedDeviceChangesOnlyItsState) {
    build(qxhw::buildSerialEEPROMImage(layout()), catalog::zenkRow(), 1);
    qxbench::startAccessLog();
    tStatus2 status;
    memory_->readHeader(status);
    memory_->open(status);
    EXPECT_EQ(memory_->getState(), kReading);
    std::uint8_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), 0xAA);
    memory_->readDirect(0x100, 8, buffer, status, kHost);
    memory_->load(status);
    memory_->enableWrites(status);
    EXPECT_EQ(memory_->getState(), kWriting);
    memory_->writeDirect(0x100, 8, buffer, status, kHost);
    memory_->writeCached(0x100, 8, buffer, status, kHost);
    // Bytes the image did not hold: the commit still sends nothing.
    const std::uint8_t changed[4] = {1, 2, 3, 4};
    memory_->writeCached(0x100, 4, changed, status, kHost);
    memory_->commit(status);
    memory_->close(status);
    EXPECT_EQ(memory_->getState(), kClosed);
    EXPECT_TRUE(qxbench::stopAccessLog().empty());
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(std::vector<std::uint8_t>(std::begin(buffer), std::end(buffer)), std::vector<std::uint8_t>(8, 0));
    EXPECT_EQ(chip().transactions(), 0u);
    tStatus2 fresh;
    EXPECT_EQ(memory_->getDeviceSpecificNode(fresh), nullptr);
}

TEST_F(tDrevokKDX3EEPROMTest, TransfersPastTheChipsEndNeverReachTheWindow) {
    struct tCase {
        const char* name;
        std::function<void(tDrevokKDX3EEPROM&, tStatus2&)> operation;
        tReport report;
    };
    std::uint8_t buffer[16] = {};
    const tCase cases[] = {
        {"read of 16 bytes at 2040",
         [&](auto& m, auto& s) { m.readDirect(2040, 16, buffer, s, kHost); },
         {-50007, kFile, 118}},
        {"read whose end wraps 32 bits",
         [&](auto& m, auto& s) { m.readDirect(0xFFFFFFF8, 16, buffer, s, kHost); },
         {-50007, kFile, 118}},
        {"write of 2 bytes at 2047",
         [&](auto& m, auto& s) { m.writeDirect(2047, 2, buffer, s, kHost); },
         {-50007, kFile, 157}},
        {"image refresh of 16 bytes at 2040",
         [&](auto& m, auto& s) { m.readIntoCache(2040, 16, s); },
         {-50007, kFile, 686}},
    };
    build(qxhw::buildSerialEEPROMImage(layout()));
    tStatus2 setUp;
    memory_->open(setUp);
    memory_->enableWrites(setUp);
    ASSERT_EQ(setUp.getCode(), 0);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = chip().transactions();
        tStatus2 status;
        c.operation(*memory_, status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(chip().transactions(), before);
    }
}

TEST_F(tDrevokKDX3EEPROMTest, APortWithoutAWindowIsGivenBackAndAnOpenMemoryIsClosedWhenDeleted) {
    // A page region too small for the 2048-byte window: the helper refuses it.
    build(qxhw::buildSerialEEPROMImage(layout()), catalog::zenkRow(), 0, tSerialEEPROMBoard::kRegionStart + 0x400);
    tStatus2 status;
    memory_->open(status);
    EXPECT_EQ(reportOf(status), (tReport{-50150, "qxkdx3/configPort/tConfigPortHelper", 607}));
    EXPECT_EQ(memory_->getState(), kClosed);
    tStatus2 again;
    ASSERT_NE(board_->helper->reserveSPIPort(0, 0, again), nullptr) << "port 0 was released";
    board_->helper->releasePort(0, again);
    EXPECT_EQ(again.getCode(), 0);

    build(qxhw::buildSerialEEPROMImage(layout()));
    tStatus2 opened;
    memory_->open(opened);
    ASSERT_TRUE(board_->ports.windowEnabled(0));
    memory_.reset();
    EXPECT_FALSE(board_->ports.windowEnabled(0));
    tStatus2 afterwards;
    EXPECT_NE(board_->helper->reserveSPIPort(0, 0, afterwards), nullptr) << "the destructor released port 0";
    board_->helper->releasePort(0, afterwards);
}

// A window the helper no longer holds: closing reports the helper's refusal to unmap it, and still
// gives port 0 back.
TEST_F(tDrevokKDX3EEPROMTest, CloseReportsAWindowTheHelperRefusesToUnmap) {
    build(qxhw::buildSerialEEPROMImage(layout()));
    tStatus2 opened;
    memory_->open(opened);
    ASSERT_EQ(reportOf(opened), kClean);
    tStatus2 behind;
    board_->helper->unmapPortMemory(0, behind);
    ASSERT_EQ(reportOf(behind), kClean);
    tStatus2 status;
    memory_->close(status);
    expectReportFrom(status, -50150, "qxkdx3/configPort/tConfigPortHelper");
    EXPECT_EQ(memory_->getState(), kClosed);
    tStatus2 again;
    EXPECT_NE(board_->helper->reserveSPIPort(0, 0, again), nullptr) << "port 0 was released";
    board_->helper->releasePort(0, again);
    EXPECT_EQ(reportOf(again), kClean);
}

// Byte orders 1 and 2 move the bytes as they are; any other reverses the buffer, on reads and writes,
// direct and through the image alike.
TEST_F(tDrevokKDX3EEPROMTest, ByteOrdersOtherThanOneAndTwoReverseTheBytes) {
    using tBytes = std::vector<std::uint8_t>;
    build(qxhw::buildSerialEEPROMImage(layout()));
    tStatus2 status;
    memory_->open(status);
    memory_->enableWrites(status);
    const std::uint8_t forward[4] = {1, 2, 3, 4};
    memory_->writeDirect(kFreeByte, 4, forward, status, kHost);
    ASSERT_EQ(reportOf(status), kClean);
    const tBytes asStored{1, 2, 3, 4}, reversed{4, 3, 2, 1};
    for (const std::uint32_t order : {0u, 1u, 2u, 3u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(order);
        const tBytes& expected = order == 1 || order == 2 ? asStored : reversed;
        std::uint8_t direct[4] = {}, cached[4] = {};
        memory_->readDirect(kFreeByte, 4, direct, status, order);
        memory_->readCached(kFreeByte, 4, cached, status, order);
        EXPECT_EQ(tBytes(std::begin(direct), std::end(direct)), expected);
        EXPECT_EQ(tBytes(std::begin(cached), std::end(cached)), expected);
    }

    const std::uint8_t toDevice[4] = {5, 6, 7, 8};
    memory_->writeDirect(kFreeByte, 4, toDevice, status, 0);
    EXPECT_EQ(tBytes(chip().bytes().begin() + kFreeByte, chip().bytes().begin() + kFreeByte + 4),
              (tBytes{8, 7, 6, 5}));
    const std::uint8_t toImage[4] = {9, 10, 11, 12};
    memory_->writeCached(kFreeByte, 4, toImage, status, 3);
    std::uint8_t image[4] = {};
    memory_->readCached(kFreeByte, 4, image, status, kHost);
    EXPECT_EQ(tBytes(std::begin(image), std::end(image)), (tBytes{12, 11, 10, 9}));
    EXPECT_EQ(reportOf(status), kClean);
}

// The memory as its own commit strategy, while writing: a range whose size is not the length given,
// or no buffer at all, is a missing object and nothing reaches the chip.
TEST_F(tDrevokKDX3EEPROMTest, ACommitRangeThatDisagreesWithItsLengthIsAMissingObject) {
    const std::uint8_t data[3] = {1, 2, 3};
    const struct {
        const char* name;
        const std::uint8_t* begin;
        const std::uint8_t* end;
        std::uint32_t length;
    } cases[] = {{"two bytes for a length of three", data, data + 2, 3},
                 {"three bytes for a length of two", data, data + 3, 2},
                 {"no buffer", nullptr, nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        build(qxhw::buildSerialEEPROMImage(layout()));
        tStatus2 setUp;
        memory_->open(setUp);
        memory_->enableWrites(setUp);
        ASSERT_EQ(reportOf(setUp), kClean);
        const std::uint64_t before = chip().transactions();
        tStatus2 status;
        memory_->commit(c.begin, c.end, kFreeByte, c.length, status);
        expectReport(status, -50004, kFile, 645);
        EXPECT_EQ(chip().transactions(), before);
        EXPECT_EQ(memory_->getState(), kWriting);
    }
}

// The device-specific node's allocation failing while the header is read: an out-of-memory report
// at its line.
TEST_F(tDrevokKDX3EEPROMTest, AFailedNodeAllocationOfTheHeaderReadIsReportedAtItsLine) {
    bool seen = false;
    build(qxhw::buildSerialEEPROMImage(layout()));
    for (tAllocationFaultWalk walk(64); walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        memory_->readHeader(status);
        if (!walk.struck()) break;
        const tReport report = reportOf(status);
        if (report.code == -50352 && report.file == kBaseFile) {
            EXPECT_EQ(report.line, 462u);
            seen = true;
        }
        build(qxhw::buildSerialEEPROMImage(layout()));
    }
    EXPECT_TRUE(seen) << "no failed allocation of the header read was the node's";
}

// Transfers handed an error leave the caller's buffer, the cache and the chip as they are, on a real
// device and on a simulated one.
TEST_F(tDrevokKDX3EEPROMTest, TransfersHandedAnErrorLeaveBufferCacheAndChip) {
    for (const std::uint32_t simulated : {0u, 1u}) {
        SCOPED_TRACE(simulated);
        build(qxhw::buildSerialEEPROMImage(layout()), catalog::zenkRow(), simulated);
        tStatus2 status;
        memory_->open(status);
        memory_->enableWrites(status);
        ASSERT_EQ(status.getCode(), 0);
        const std::uint64_t transactions = chip().transactions();
        tStatus2 failed;
        makeFailed(failed);
        std::uint8_t buffer[2] = {0x11, 0x22};
        memory_->readDirect(kFreeByte, 2, buffer, failed, kHost);
        EXPECT_EQ(buffer[0], 0x11);
        EXPECT_EQ(buffer[1], 0x22);
        const std::uint8_t data[2] = {0x5A, 0xA5};
        memory_->writeDirect(kFreeByte, 2, data, failed, kHost);
        EXPECT_EQ(chip().transactions(), transactions);
        EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
        std::uint8_t cached[2] = {};
        memory_->readCached(kFreeByte, 2, cached, status, kHost);
        EXPECT_NE(cached[0], 0x5A);
        EXPECT_NE(cached[1], 0xA5);
    }
}

// A memory put into a state while its device was simulated (so without port 0 or a window) and
// closed after the device turned real: the close gives back nothing, so port 0 and its window stay
// with whoever holds them.
TEST_F(tDrevokKDX3EEPROMTest, AMemoryOpenedWhileSimulatedReleasesNoPortItNeverTook) {
    for (const bool writing : {false, true}) {
        SCOPED_TRACE(writing ? "writing" : "reading");
        build(qxhw::buildSerialEEPROMImage(layout()), catalog::zenkRow(), 1);
        tStatus2 status;
        if (writing) memory_->enableWrites(status);
        else memory_->open(status);
        ASSERT_EQ(reportOf(status), kClean);
        info_.simulated = 0;

        // Port 0 and a window on it belong to another user meanwhile.
        tStatus2 other;
        ASSERT_NE(board_->helper->reserveSPIPort(0, 0, other), nullptr);
        ASSERT_NE(board_->helper->mapPortMemory(0, kSize, other, 0), nullptr);
        ASSERT_EQ(reportOf(other), kClean);

        memory_->close(status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(memory_->getState(), kClosed);
        tStatus2 probe;
        EXPECT_EQ(board_->helper->reserveSPIPort(0, 0, probe), nullptr) << "the other user keeps port 0";
        board_->helper->unmapPortMemory(0, other);
        board_->helper->releasePort(0, other);
        EXPECT_EQ(reportOf(other), kClean) << "the other user's window and port were still its own";
        memory_.reset();
    }
}

// The chip on port 0 as the memory sees it, but for one thing: the read of the chip's last byte
// first takes the port's window away behind the memory's back, as another user of the helper would.
class tWindowTakenAtLastByte : public qxhw::iPortDevice {
public:
    tWindowTakenAtLastByte(qxhw::tSerialEEPROM& chip, nQXKDX3100::tConfigPortHelper& helper)
        : chip_(chip), helper_(helper) {}
    std::uint64_t windowRead(const qxhw::tPortState& port, std::uint32_t address, std::uint8_t width) override {
        if (address == kSize - 1 && !taken_) {
            taken_ = true;
            helper_.unmapPortMemory(0, unmapped);
        }
        return chip_.windowRead(port, address, width);
    }
    void windowWrite(const qxhw::tPortState& port, std::uint32_t address, std::uint8_t width,
                     std::uint64_t value) override {
        chip_.windowWrite(port, address, width, value);
    }
    tStatus2 unmapped;

private:
    qxhw::tSerialEEPROM& chip_;
    nQXKDX3100::tConfigPortHelper& helper_;
    bool taken_ = false;
};

// The header read's close after reading the image is checked: a window the helper no longer holds
// then stops the read with the helper's refusal to unmap it, before any parse or second open, and
// port 0 is given back all the same.
TEST_F(tDrevokKDX3EEPROMTest, AHeaderReadWhoseFirstCloseFailsStopsWithTheHelpersReport) {
    build(qxhw::buildSerialEEPROMImage(layout()));
    tWindowTakenAtLastByte device(chip(), *board_->helper);
    board_->ports.attach(0, &device);
    tStatus2 status;
    memory_->readHeader(status);
    ASSERT_EQ(reportOf(device.unmapped), kClean);
    EXPECT_EQ(reportOf(status), (tReport{-50150, "qxkdx3/configPort/tConfigPortHelper", 661}));
    EXPECT_EQ(memory_->getState(), kClosed);
    EXPECT_FALSE(memory_->checksumsVerified());
    tStatus2 fresh;
    EXPECT_EQ(memory_->getRegion0Start(fresh) | memory_->getRegion1Length(fresh), 0u) << "no header was parsed";
    EXPECT_FALSE(board_->ports.windowEnabled(0)) << "no second open";
    tStatus2 again;
    EXPECT_NE(board_->helper->reserveSPIPort(0, 0, again), nullptr) << "port 0 was released";
    board_->helper->releasePort(0, again);
    EXPECT_EQ(reportOf(again), kClean);
    board_->ports.attach(0, &chip());
}

// Port 0 given up behind the memory while close unmaps its window: another user of the helper,
// acting from the bridge write that clears the window's target, unmaps and releases port 0 and maps
// port 1 over the same pages. The close's unmap still succeeds; the helper then refuses port 0 back,
// and close reports that refusal.
TEST_F(tDrevokKDX3EEPROMTest, CloseReportsAPortTheHelperRefusesToTakeBack) {
    build(qxhw::buildSerialEEPROMImage(layout()));
    tStatus2 opened;
    memory_->open(opened);
    ASSERT_EQ(reportOf(opened), kClean);
    const auto takenOver = givePortUpAtUnmap(*board_, 1, true);
    tStatus2 status;
    memory_->close(status);
    ASSERT_TRUE(takenOver->givenUp);
    ASSERT_EQ(reportOf(takenOver->status), kClean);
    EXPECT_EQ(reportOf(status), (tReport{-50150, "qxkdx3/configPort/tConfigPortHelper", 527}));
    EXPECT_EQ(memory_->getState(), kClosed);
    // Port 1's window, whose pages the close's unmap freed, goes with the board.
    memory_.reset();
    board_.reset();
}

// Port 0 given up behind the memory at one of the header read's closes after the first (the close
// that ends the base parse, the one that ends the checksum set-up), as in the case above: the
// helper refuses port 0 back and the header read ends with that refusal, the memory closed.
TEST_F(tDrevokKDX3EEPROMTest, AHeaderReadPassesOnTheRefusalOfItsLaterCloses) {
    struct tCase {
        const char* name;
        std::uint32_t close;  // which of the header read's closes, counted from 1
        bool checksumsVerified;
    } const cases[] = {
        {"the close after the base parse", 2, false},
        {"the last close", 3, true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        build(qxhw::buildSerialEEPROMImage(layout()));
        const auto takenOver = givePortUpAtUnmap(*board_, c.close, true);
        tStatus2 status;
        memory_->readHeader(status);
        ASSERT_TRUE(takenOver->givenUp);
        ASSERT_EQ(reportOf(takenOver->status), kClean);
        EXPECT_EQ(reportOf(status), (tReport{-50150, "qxkdx3/configPort/tConfigPortHelper", 527}));
        EXPECT_EQ(memory_->getState(), kClosed);
        EXPECT_EQ(memory_->checksumsVerified(), c.checksumsVerified);
    }
}

// Refuses the one register write that sets the SPI port up for reading the chip's status register
// (the read-mode word of the write format).
class tStatusFormatRefusingAccessor : public tForwardingAccessor {
public:
    using tForwardingAccessor::tForwardingAccessor;
    void write32(std::uint32_t offset, std::uint32_t value, tStatus2* status) override {
        if (value == kStatusReadMode) {
            refuse(status);
            return;
        }
        tForwardingAccessor::write32(offset, value, status);
    }
    static constexpr std::uint32_t kStatusReadMode = 0x0000C808;
};

// A direct read while writing reads in the data format and then sets the port up for writing
// again: a port that refuses the write format then fails the read with its report, though the bytes
// were read, and the memory stays writing.
TEST_F(tDrevokKDX3EEPROMTest, AReadWhileWritingPassesOnTheRefusalToWriteAgain) {
    build(qxhw::buildSerialEEPROMImage(layout()));
    // The helper hands out the one SPI map of port 0 at every reservation.
    tStatus2 setUp;
    nQXKDX3100::tDrevokConfigPortSPI* const port = board_->helper->reserveSPIPort(0, 0, setUp);
    ASSERT_NE(port, nullptr);
    board_->helper->releasePort(0, setUp);
    memory_->open(setUp);
    memory_->enableWrites(setUp);
    ASSERT_EQ(reportOf(setUp), kClean);
    chip().bytes()[kFreeByte] = 0x6B;
    nQXKDX3100::iKDX3BusAccessor* const own = port->accessor;
    tStatusFormatRefusingAccessor refusing(*own);
    port->accessor = &refusing;
    std::uint8_t byte = 0;
    tStatus2 status;
    memory_->readDirect(kFreeByte, 1, &byte, status, kHost);
    port->accessor = own;
    EXPECT_EQ(reportOf(status), (tReport{-50400, "test/accessor", 1}));
    EXPECT_EQ(memory_->getState(), kWriting);
    std::uint8_t cached = 0;
    tStatus2 image;
    memory_->readCached(kFreeByte, 1, &cached, image, kHost);
    EXPECT_EQ(cached, 0x6B) << "the byte was read into the image";
}

// A header read that finds region 1's checksum erased closes the memory before it writes the three
// checksums and again after them; either close failing (port 0 given up behind the memory during its
// unmap) ends the read with the helper's report: the memory stays closed and is not opened again,
// and a failure of the first close leaves every checksum unwritten.
TEST_F(tDrevokKDX3EEPROMTest, AFailedCloseAroundTheChecksumWritesEndsTheHeaderRead) {
    const struct {
        const char* name;
        std::uint32_t unmap;  // of the header read: the closes after the image read and the parse come first
        bool written;
    } cases[] = {{"close before the writes", 3, false}, {"close after the writes", 4, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qxhw::tSerialEEPROMImage image = qxhw::buildSerialEEPROMImage(layout());
        spoilChecksums(image);
        const std::uint32_t p = image.regionAddress[1];
        image.image.putU16(p + 2 + image.image.u16(p), 0xFFFF);
        build(image);
        const auto givenUp = givePortUpAtUnmap(*board_, c.unmap);
        tStatus2 status;
        memory_->readHeader(status);
        ASSERT_TRUE(givenUp->givenUp);
        ASSERT_EQ(reportOf(givenUp->status), kClean);
        EXPECT_EQ(reportOf(status), (tReport{-50150, "qxkdx3/configPort/tConfigPortHelper", 706}));
        EXPECT_EQ(memory_->getState(), kClosed);
        EXPECT_FALSE(board_->ports.windowEnabled(0)) << "opened again";
        tStatus2 again;
        EXPECT_NE(board_->helper->reserveSPIPort(0, 0, again), nullptr) << "port 0 is held";
        board_->helper->releasePort(0, again);
        EXPECT_EQ(reportOf(again), kClean);
        if (c.written) {
            for (std::uint32_t r = 0; r < 3; ++r) EXPECT_EQ(storedChecksum(r), dataChecksum(r)) << "region " << r;
        } else {
            EXPECT_EQ(chip().bytes(), image.image.bytes()) << "no checksum was written";
        }
    }
}

// A commit while writing sends the changed bytes and then seals every region again, whatever its
// stored checksum held before; a memory without a calibration record leaves the checksums alone.
TEST_F(tDrevokKDX3EEPROMTest, ACommitWhileWritingRewritesTheChecksumsOfAllThreeRegions) {
    const struct {
        const char* name;
        const nQXVEXORLP100::tDeviceCaps* row;
        bool sealed;
    } cases[] = {{"calibration record", &catalog::zenkRow(), true},
                 {"no calibration record", &kNoCalibrationRow, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qxhw::tSerialEEPROMImage image = qxhw::buildSerialEEPROMImage(layout());
        spoilChecksums(image);
        build(image, *c.row);
        tStatus2 parse;
        memory_->readHeader(parse);
        ASSERT_TRUE(parse.isNotFatal()) << reportOf(parse);
        std::uint16_t spoilt[3];
        for (std::uint32_t r = 0; r < 3; ++r) spoilt[r] = storedChecksum(r);

        const std::uint32_t address = start(1) + 2;
        const std::uint8_t value[1] = {static_cast<std::uint8_t>(~chip().bytes()[address])};
        tStatus2 status;
        memory_->open(status);
        memory_->enableWrites(status);
        memory_->writeCached(address, 1, value, status, kHost);
        memory_->commit(status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(chip().bytes()[address], value[0]);
        for (std::uint32_t r = 0; r < 3; ++r) {
            if (c.sealed) EXPECT_EQ(storedChecksum(r), dataChecksum(r)) << "region " << r;
            else EXPECT_EQ(storedChecksum(r), spoilt[r]) << "region " << r;
        }
    }
}

// Reading leaves the port's write mode set up in the helper's port map without sending it: the
// next holder of the port flushes the write-mode register as the open left it, the bits it does not
// own (the prefix and address bit counts) as the previous holder had them, bits 14 and 15 set, the
// other shared bits cleared and 8 data bits.
TEST_F(tDrevokKDX3EEPROMTest, AnOpenForReadingLeavesTheWriteModeSetUpForTheNextHolder) {
    build(qxhw::buildSerialEEPROMImage(layout()), kNoCalibrationRow);
    const auto writeMode = [this] { return *static_cast<volatile std::uint32_t*>(board_->at(0x588)); };
    tStatus2 status;
    auto* spi = board_->helper->reserveSPIPort(0, 0, status);
    ASSERT_NE(spi, nullptr);
    spi->WriteModeRegister.setRegister(0xFF3F0012, &status);
    spi->WriteModeRegister.flush(&status, false);
    board_->helper->releasePort(0, status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(writeMode(), 0xFF3F0012u);

    memory_->open(status);
    memory_->close(status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(writeMode(), 0xFF3F0012u);

    spi = board_->helper->reserveSPIPort(0, 0, status);
    ASSERT_NE(spi, nullptr);
    spi->WriteModeRegister.flush(&status, false);
    board_->helper->releasePort(0, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(writeMode(), 0x083FC012u);
}

// The open memory holds port 0 as a shared SPI port: the exclusive SPI role stays free, so another
// SPI-capable port can still be taken exclusively while the memory is open.
TEST_F(tDrevokKDX3EEPROMTest, AnOpenMemoryLeavesTheExclusiveSPIRoleFree) {
    build(qxhw::buildSerialEEPROMImage(layout()), kNoCalibrationRow);
    tStatus2 status;
    memory_->open(status);
    ASSERT_EQ(reportOf(status), kClean);
    tStatus2 other;
    EXPECT_NE(board_->helper->reserveSPIPort(1, 1, other), nullptr);
    EXPECT_EQ(reportOf(other), kClean);
    board_->helper->releasePort(1, other);
    memory_->close(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// A region that ends on the memory's last byte is summed whole (the parse then fails only on reading
// its checksum past the end); one byte longer it runs past the memory and is -50007 at the CRC's
// line, answering 0.
TEST_F(tDrevokKDX3EEPROMTest, ARegionEndingOnTheMemorysLastByteIsSummedWhole) {
    for (const std::uint32_t extra : {0u, 1u}) {
        SCOPED_TRACE(extra);
        qxhw::tSerialEEPROMImage image = qxhw::buildSerialEEPROMImage(layout());
        const std::uint32_t p = image.regionAddress[2];
        image.image.putU16(p, static_cast<std::uint16_t>(kSize - (p + 2) + extra));
        build(image);
        ASSERT_EQ(start(2) + length(2), kSize + extra);
        const tReport pastTheEnd{-50007, "source/qxkavp/tCRC", 54};
        tStatus2 parsed;
        tOpenRegionsEEPROM memory(board_->helper.get(), &catalog::zenkRow(), &info_, kSize, 0, parsed);
        memory.readHeader(parsed);
        EXPECT_EQ(reportOf(parsed), extra == 0 ? (tReport{-50007, kCacheFile, 375}) : pastTheEnd);
        tStatus2 status;
        const std::uint16_t sum = memory.computeRegionChecksum(2, status);
        if (extra == 0) {
            EXPECT_EQ(sum, dataChecksum(2));
            EXPECT_EQ(reportOf(status), kClean);
        } else {
            EXPECT_EQ(sum, 0u);
            EXPECT_EQ(reportOf(status), pastTheEnd);
        }
    }
}

}  // namespace
}  // namespace qxtest
