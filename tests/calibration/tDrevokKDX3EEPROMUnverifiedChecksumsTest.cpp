// The Zenk boards' serial EEPROM when its parse did not verify the region checksums (it found region
// 1's checksum erased and wrote all three, or a region ran past the chip): later direct transfers
// neither check nor rewrite a checksum. And the checksum helpers answer 0 to a failed status.
#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"

#include "support/catalogRecords.h"
#include "support/makeFailed.h"
#include "support/serialEEPROMBoard.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include <qx/hw/calibrationImage.h>

#include <functional>
#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

constexpr std::uint32_t kSize = 2048;
constexpr std::uint32_t kHost = 1;

// The memory with its region checksum helpers open to the tests.
class tOpenRegionsEEPROM : public nQXVEXOP100::tDrevokKDX3EEPROM {
public:
    using tBaseKDX3EEPROM::computeRegionChecksum;
    using tBaseKDX3EEPROM::regionChecksumAddress;
    using tDrevokKDX3EEPROM::tDrevokKDX3EEPROM;
};

// Fixture order matters here: parse() must run before the checksum helpers, because they read both
// the image it keeps in image_ and the chip it places in board_.
class tDrevokKDX3EEPROMUnverifiedChecksumsTest : public tLeakCheckedTest {
protected:
    // memory_ holds a raw pointer to the board's helper, so it goes first. The base teardown runs
    // last, when the objects that the fixture allocated are already gone.
    void TearDown() override {
        memory_.reset();
        board_.reset();
        tLeakCheckedTest::TearDown();
    }

    // The three regions differ in length (16, 24 and 12 bytes) and in content (from 0x10, 0x40 and
    // 0xA0), so a mix-up of regions shows in the checksum comparisons.
    static qxhw::tSerialEEPROMImage image() {
        qxhw::tSerialEEPROMLayout l;
        for (std::uint8_t i = 0; i < 16; ++i) l.regionData[0].push_back(static_cast<std::uint8_t>(0x10 + i));
        for (std::uint8_t i = 0; i < 24; ++i) l.regionData[1].push_back(static_cast<std::uint8_t>(0x40 + 3 * i));
        for (std::uint8_t i = 0; i < 12; ++i) l.regionData[2].push_back(static_cast<std::uint8_t>(0xA0 ^ i));
        return qxhw::buildSerialEEPROMImage(l);
    }
    // The Zenk row's memory over a chip holding the image, its header parsed; the parse's report.
    tReport parse(const qxhw::tSerialEEPROMImage& image) {
        // length() and start() work from this copy, not from the chip, so they keep describing the
        // image as the test drew it even after the parse has written to the chip.
        image_ = image;
        board_ = std::make_unique<tSerialEEPROMBoard>(image.image.bytes());
        EXPECT_EQ(board_->helperCode, 0);
        info_.simulated = 0;
        info_.caps = &catalog::zenkRow();
        tStatus2 status;
        memory_ =
            std::make_unique<tOpenRegionsEEPROM>(board_->helper.get(), &catalog::zenkRow(), &info_, kSize, 0, status);
        // Construction is checked on its own, so that the report returned below is the header
        // parse's.
        EXPECT_EQ(status.getCode(), 0);
        memory_->readHeader(status);
        return reportOf(status);
    }

    // A region starts with a 16-bit count of its data bytes. The data follows at offset 2 and the
    // checksum comes right after it: with 16 data bytes at region address p, the data is p+2 to
    // p+17 and the checksum p+18 and p+19.
    std::uint32_t length(std::uint32_t region) const { return image_.image.u16(image_.regionAddress[region]); }
    std::uint32_t start(std::uint32_t region) const { return image_.regionAddress[region] + 2; }
    // Reads the checksum from the chip, low byte first. The region's length must keep it inside
    // the chip, since the vector index is not checked.
    std::uint16_t storedChecksum(std::uint32_t region) const {
        const auto& b = board_->chip.bytes();
        const std::uint32_t at = start(region) + length(region);
        return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
    }
    // Computes the checksum from the chip's present data, leaving out the length word and the
    // stored checksum. Comparing it with storedChecksum() tells whether the two still agree.
    std::uint16_t dataChecksum(std::uint32_t region) const {
        return qxhw::calibrationCrc(board_->chip.bytes().data() + start(region), length(region));
    }

    // A placeholder until parse() assigns the real image.
    qxhw::tSerialEEPROMImage image_{qxhw::tCalibrationImage(0), 0, {}};
    // The memory is given this block's address, so the block is declared before memory_ and
    // outlives it.
    nQXVEXOR100::tDeviceInfoBlock info_;
    std::unique_ptr<tSerialEEPROMBoard> board_;
    std::unique_ptr<tOpenRegionsEEPROM> memory_;
};

TEST_F(tDrevokKDX3EEPROMUnverifiedChecksumsTest, AWriteAfterTheParseWroteTheChecksumsLeavesThemAlone) {
    qxhw::tSerialEEPROMImage erased = image();
    const std::uint32_t p = erased.regionAddress[1];
    // Skips the length word and the data to reach region 1's checksum, and sets it to the erased
    // value.
    erased.image.putU16(p + 2 + erased.image.u16(p), 0xFFFF);
    ASSERT_EQ(parse(erased), kClean);
    ASSERT_FALSE(memory_->checksumsVerified());
    // The image had region 1's checksum erased, so a match for each region here shows that the
    // parse wrote to the chip.
    for (std::uint32_t r = 0; r < 3; ++r) ASSERT_EQ(storedChecksum(r), dataChecksum(r)) << "region " << r;
    const std::uint16_t written = storedChecksum(0);

    const std::uint32_t address = start(0) + 5;
    // The complement differs from the present byte whatever that is, so the write is a real
    // change: 0x15, the sixth data byte of region 0, becomes 0xEA.
    const std::uint8_t changed = static_cast<std::uint8_t>(~board_->chip.bytes()[address]);
    tStatus2 status;
    memory_->open(status);
    memory_->enableWrites(status);
    memory_->writeDirect(address, 1, &changed, status, kHost);
    memory_->close(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(board_->chip.bytes()[address], changed);
    // Both checks are needed: the stored checksum is the one from before the write, and it no
    // longer fits the data, so the transfer did not recompute it.
    EXPECT_EQ(storedChecksum(0), written);
    EXPECT_NE(storedChecksum(0), dataChecksum(0));
}

TEST_F(tDrevokKDX3EEPROMUnverifiedChecksumsTest, AReadAfterAFailedParseChecksNoRegion) {
    qxhw::tSerialEEPROMImage pastTheChip = image();
    // Region 2 now claims 0x700 (1792) data bytes although it was built with 12. Its start address
    // stays valid.
    pastTheChip.image.putU16(pastTheChip.regionAddress[2], 0x700);
    ASSERT_EQ(parse(pastTheChip), (tReport{-50007, "source/qxkavp/tCRC", 54}));
    ASSERT_FALSE(memory_->checksumsVerified());

    // Region 0 is intact, while region 2 still carries the bad length. A checksum pass over region
    // 2 would meet the same overrun as the parse, so a clean report shows that none was made.
    for (const std::uint32_t region : {0u, 2u}) {
        SCOPED_TRACE(region);
        std::uint8_t byte = 0;
        // A fresh status for each round keeps one transfer's error from stopping the next.
        tStatus2 status;
        memory_->open(status);
        memory_->readDirect(start(region), 1, &byte, status, kHost);
        memory_->close(status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(byte, board_->chip.bytes()[start(region)]);
    }
}

TEST_F(tDrevokKDX3EEPROMUnverifiedChecksumsTest, ChecksumHelpersAnswerZeroToAFailedStatus) {
    ASSERT_EQ(parse(image()), kClean);
    for (std::uint32_t r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        tStatus2 fresh;
        // The helpers first answer properly for this region, so the zeros below come from the
        // failed status and not from a region that cannot be read.
        ASSERT_EQ(memory_->computeRegionChecksum(r, fresh), dataChecksum(r));
        ASSERT_NE(memory_->regionChecksumAddress(r, fresh), 0u);
        tStatus2 failed;
        makeFailed(failed);
        EXPECT_EQ(memory_->computeRegionChecksum(r, failed), 0u);
        EXPECT_EQ(memory_->regionChecksumAddress(r, failed), 0u);
        // The helpers must also leave the incoming error as they found it.
        EXPECT_EQ(failed.getCode(), kIncomingError);
    }
}

}  // namespace
}  // namespace qxtest
