// Fixture of the flash-memory tests: a virtual board whose configuration port 0 carries an emulated
// SPI flash, the configuration-port helper built over it as the bus builds it, and flash drivers
// built over the chip from a calibration image.
//
// Most tests use a small catalog row (no analog-input record, so n = 0; X8 = 8 and X12 = 10), whose
// sections are short: s0 = 24, section 2 holds 30 bytes, section 3 ten. Each copy lies in a sector
// of its own unless a test says otherwise.
#pragma once

#include "support/catalogRecords.h"
#include "support/spiFlashBoard.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/eeprom/tFWUpdatableFlashCachingStrategy.h"
#include "source/qxkavp/kdx3/eeprom/tQuentaFlashCachingStrategy.h"
#include "source/qxkavp/kdx3/eeprom/tSST25SeriesFlashEEPROM.h"

#include <qx/hw/calibrationImage.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace qxtest {

inline constexpr const char* kFlashBaseSource = "source/qxkavp/kdx3/eeprom/tBaseKDX3FlashEEPROM";
inline constexpr const char* kSST25Source = "source/qxkavp/kdx3/eeprom/tSST25SeriesFlashEEPROM";

// The Quenta calibration record with small side-2 and table areas.
inline nQXVEXORLP100::tCalibrationCaps smallCalibration() {
    nQXVEXORLP100::tCalibrationCaps calibration = *catalog::quentaRow().calibration;
    calibration.sideTwoAreaSize = 8;
    calibration.tableAreaSize = 10;
    return calibration;
}
inline const nQXVEXORLP100::tCalibrationCaps kSmallCalibration = smallCalibration();
inline nQXVEXORLP100::tDeviceCaps smallRow(const nQXVEXORLP100::tEEPROMCaps* eeprom) {
    nQXVEXORLP100::tDeviceCaps row = catalog::quentaRow();
    row.analogInput = nullptr;
    row.calibration = &kSmallCalibration;
    row.eeprom = eeprom;
    return row;
}
// 64 KiB of flash, and 1 MiB (the Quenta record) where a test needs addresses beyond.
inline const nQXVEXORLP100::tEEPROMCaps kSmallFlash = catalog::storageOfSize(catalog::quentaRow(), 0x10000);
inline const nQXVEXORLP100::tDeviceCaps kSmallRow = smallRow(&kSmallFlash);
inline const nQXVEXORLP100::tDeviceCaps kLargeRow = smallRow(catalog::quentaRow().eeprom);

// The small layout: sizes and where each copy lies.
inline constexpr std::uint32_t kS0 = 24;
inline constexpr std::uint32_t kSection2Size = 30;
inline constexpr std::uint32_t kSection3Size = 10;
inline constexpr std::uint32_t kSection0A = 0x1000, kSection0B = 0x2000;
inline constexpr std::uint32_t kSection1A = 0x3000, kSection1B = 0x4000;
inline constexpr std::uint32_t kSection2A = 0x5000, kSection2B = 0x6000;
inline constexpr std::uint32_t kSection3 = 0x7000;
// Image offsets of the records.
inline constexpr std::uint32_t kImage0 = 0, kImage1 = kS0 + 6, kImage2 = 2 * kS0 + 12, kImage3 = 2 * kS0 + 48;

// Data of n bytes starting at first and counting up.
inline std::vector<std::uint8_t> ramp(std::uint32_t n, std::uint8_t first) {
    std::vector<std::uint8_t> data(n);
    for (std::uint32_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(first + i);
    return data;
}

// The flash board of the fixture: its helper must have been built.
struct tFlashBoard : tSpiFlashBoard {
    explicit tFlashBoard(std::size_t flashSize, std::uint32_t regionEnd = kBarSize,
                         const qxhw::tConfigPortContents& contents = {})
        : tSpiFlashBoard(flashSize, regionEnd, contents) {
        EXPECT_EQ(helperCode, 0);
    }
};

class tFlashTest : public tLeakCheckedTest {
protected:
    using tFlash = nQXVEXOP100::tSST25SeriesFlashEEPROM;

    void SetUp() override {
        tLeakCheckedTest::SetUp();
        board_ = std::make_unique<tFlashBoard>(kSmallFlash.storageSize);
    }
    void TearDown() override {
        board_.reset();
        tLeakCheckedTest::TearDown();
    }

    // The small layout's keys, and its records with every copy valid: section data from ramps,
    // counters as given (a copy with counter 0 is left out, erased).
    static qxhw::tFlashLayout smallLayout(std::uint32_t counterA = 4, std::uint32_t counterB = 9) {
        qxhw::tFlashLayout layout;
        layout.size = kSmallFlash.storageSize;
        layout.keys = {{64, kSection0A}, {65, kSection0B}, {66, kSection1A}, {67, kSection1B}, {68, kSection2A},
                       {69, kSection2B}, {15, kSection3},  {80, 0x100},      {81, 0x80}};
        const auto add = [&](std::uint32_t address, std::uint32_t size, std::uint8_t first, std::uint32_t counter) {
            if (counter != 0) layout.records.push_back({address, ramp(size, first), counter});
        };
        add(kSection0A, kS0, 0x10, counterA);
        add(kSection0B, kS0, 0x40, counterB);
        add(kSection1A, kS0, 0x70, 1);
        add(kSection1B, kS0, 0xA0, 2);
        add(kSection2A, kSection2Size, 0x01, 3);
        add(kSection2B, kSection2Size, 0x81, 2);
        add(kSection3, kSection3Size, 0xC0, 5);
        return layout;
    }

    // The board again, with a chip of the size (and the configuration ports holding the contents).
    void rebuildBoard(std::size_t flashSize, std::uint32_t regionEnd = tFlashBoard::kBarSize,
                      const qxhw::tConfigPortContents& contents = {}) {
        board_.reset();
        board_ = std::make_unique<tFlashBoard>(flashSize, regionEnd, contents);
    }
    void loadChip(const qxhw::tFlashLayout& layout) {
        qxhw::tCalibrationImage image = qxhw::buildFlashImage(layout);
        board_->chip.bytes() = image.bytes();
    }

    // A driver over the chip with the fixture's strategy; initialised unless told otherwise.
    std::unique_ptr<tFlash> flash(nQXHLOG100::tStatus2& status, bool initialize = true,
                                  const nQXVEXORLP100::tDeviceCaps* row = &kSmallRow, std::uint32_t simulated = 0) {
        std::unique_ptr<tFlash> memory(new (status) tFlash(board_->helper.get(), row, simulated, strategy_, status));
        if (initialize && memory != nullptr) memory->initialize(status);
        return memory;
    }
    std::unique_ptr<tFlash> cleanFlash(const nQXVEXORLP100::tDeviceCaps* row = &kSmallRow) {
        nQXHLOG100::tStatus2 status;
        auto memory = flash(status, true, row);
        EXPECT_EQ(reportOf(status), kClean);
        return memory;
    }

    std::vector<std::uint8_t> cached(tFlash& memory, std::uint32_t offset, std::uint32_t length) {
        std::vector<std::uint8_t> bytes(length);
        nQXHLOG100::tStatus2 status;
        memory.readCached(offset, length, bytes.data(), status, 1);
        EXPECT_EQ(reportOf(status), kClean);
        return bytes;
    }
    std::vector<std::uint8_t> chipRange(std::uint32_t address, std::uint32_t length) const {
        const auto& bytes = board_->chip.bytes();
        return {bytes.begin() + address, bytes.begin() + address + length};
    }
    // Flips a data byte of the record at the address on the chip: its CRC no longer matches.
    void corruptRecord(std::uint32_t address) { board_->chip.bytes()[address + 5] ^= 0x5A; }
    // Whether the chip holds a valid record of the length at the address, and its counter.
    bool chipRecordValid(std::uint32_t address, std::uint32_t length) const {
        qxhw::tCalibrationImage image(board_->chip.bytes().size());
        image.bytes() = board_->chip.bytes();
        return image.recordValid(address, length);
    }
    std::uint32_t chipU32(std::uint32_t address) const {
        const auto& b = board_->chip.bytes();
        return b[address] | b[address + 1] << 8 | b[address + 2] << 16 |
               static_cast<std::uint32_t>(b[address + 3]) << 24;
    }

    qxhw::tSpiFlash& chip() { return board_->chip; }
    nQXKDX3100::tConfigPortHelper& helper() { return *board_->helper; }
    qxbench::tRegisterFile& bar() { return board_->bar; }

    nQXVEXOP100::tQuentaFlashCachingStrategy quenta_;
    nQXVEXOP100::tFWUpdatableFlashCachingStrategy updatable_;
    nQXVEXOP100::iFlashCachingStrategy* strategy_ = &quenta_;
    std::unique_ptr<tFlashBoard> board_;
};

}  // namespace qxtest
