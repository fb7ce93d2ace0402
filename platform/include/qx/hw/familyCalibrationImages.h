// The calibration memories of the virtual boards, one builder per family, written with the image
// writer: the flash boards' records (calibration areas A and B, information items, the table area
// with the power-up table and the DAC words, and on the firmware-updatable layout the default
// custom-user information) and the Zenk serial EEPROM's regions with the node keys that locate its
// DAC words and power-up table.
//
// Area bytes follow a pattern that differs between the two areas, so a read that lands in the wrong
// area or at the wrong offset shows; the builders hand back what they wrote for comparison.
#pragma once

#include <qx/hw/calibrationImage.h>
#include <qx/hw/configPorts.h>
#include <qx/hw/serialEEPROM.h>
#include <qx/hw/spiFlash.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace qxhw {

// What a family's layout depends on, as its catalog row gives it: n (analog-input converters), X8
// (bytes of side-2 records) and X12 (bytes of the table area; 0 on the serial EEPROM, whose table
// lies where the node's keys say).
struct tCalibrationGeometry {
    std::uint32_t channels;
    std::uint32_t sideTwoAreaSize;
    std::uint32_t tableAreaSize;
};
inline constexpr tCalibrationGeometry kQuentaCalibrationGeometry{8, 196, 46};
inline constexpr tCalibrationGeometry kMalvoraCalibrationGeometry{32, 196, 46};
inline constexpr tCalibrationGeometry kSolvanderCalibrationGeometry{8, 196, 46};
inline constexpr tCalibrationGeometry kTarvelCalibrationGeometry{1, 3138, 270};
// Two side-2 records of 49 bytes, one per analog-output channel.
inline constexpr tCalibrationGeometry kZenkCalibrationGeometry{1, 98, 0};

inline constexpr std::uint32_t kQuentaFlashSize = 0x100000;
inline constexpr std::uint32_t kTarvelFlashSize = 0x400000;

// 16 header bytes, n side-1 records of 124 bytes, the side-2 records.
constexpr std::uint32_t calibrationAreaSize(const tCalibrationGeometry& geometry) {
    return 16 + geometry.channels * 124 + geometry.sideTwoAreaSize;
}

// Byte offset of area 0 (layout 14693, "A") or 1 (layout 14694, "B").
std::uint8_t calibrationAreaByte(std::uint32_t area, std::uint32_t offset);
std::vector<std::uint8_t> calibrationArea(std::uint32_t area, std::uint32_t size);
// The three 10-byte information items.
std::vector<std::uint8_t> informationItems();

// DAC words of channels 0 to 3 unless a test gives its own (the third is -100 as a signed 16-bit word).
inline const std::vector<std::uint32_t> kDACWords = {0x0123, 0x0456, 0xFF9C, 0x0789};

// Where the flash images keep their copies (keys 64 to 69, 15, 82, 83) and the area of keys 80, 81.
inline constexpr std::uint32_t kFlashSection0A = 0x10000, kFlashSection0B = 0x12000;
inline constexpr std::uint32_t kFlashSection1A = 0x14000, kFlashSection1B = 0x16000;
inline constexpr std::uint32_t kFlashSection2A = 0x18000, kFlashSection2B = 0x19000;
inline constexpr std::uint32_t kFlashSection3 = 0x1A000;
inline constexpr std::uint32_t kFlashSection4A = 0x1C000, kFlashSection4B = 0x1D000;
inline constexpr std::uint32_t kFlashAreaAddress = 0x20000, kFlashAreaSize = 0x10000;

struct tFlashCalibrationImage {
    tCalibrationImage image;
    tCalibrationGeometry geometry;
    // Section data as written: area B is section 0, area A section 1, then sections 2 and 3.
    std::vector<std::uint8_t> areaA;
    std::vector<std::uint8_t> areaB;
    std::vector<std::uint8_t> information;
    std::vector<std::uint8_t> table;
};

// A flash of flashSize bytes; customUserSection: the firmware-updatable layout (section 4 holds the
// default custom-user information). Every two-copy section has both copies valid (B the newer),
// with the same data. DAC word i at table offset 14 + 4 * i (the words the table area has room for).
tFlashCalibrationImage flashCalibrationImage(const tCalibrationGeometry& geometry, std::uint32_t flashSize,
                                             bool customUserSection, const std::vector<std::uint32_t>& dacWords);

tFlashCalibrationImage quentaCalibrationImage(const std::vector<std::uint32_t>& dacWords = kDACWords);
tFlashCalibrationImage malvoraCalibrationImage(const std::vector<std::uint32_t>& dacWords = kDACWords);
tFlashCalibrationImage solvanderCalibrationImage(const std::vector<std::uint32_t>& dacWords = kDACWords);
tFlashCalibrationImage tarvelCalibrationImage(const std::vector<std::uint32_t>& dacWords = kDACWords);

// The Zenk serial EEPROM: regions 0 (area A), 1 (area B) and 2 (information items) from 0x100, the
// power-up table under keys 16 (port 0) and 17 (ports 1 and 2), DAC word i under key 48 + i for
// each word given (a shorter list leaves the later keys absent).
inline constexpr std::uint32_t kZenkTablePort0 = 0x700;
inline constexpr std::uint32_t kZenkTablePorts1And2 = 0x710;
inline constexpr std::uint32_t kZenkDACWords = 0x720;

struct tZenkCalibrationImage {
    tSerialEEPROMImage eeprom;
    std::vector<std::uint8_t> areaA;
    std::vector<std::uint8_t> areaB;
    std::vector<std::uint8_t> information;
};

tZenkCalibrationImage zenkCalibrationImage(const std::vector<std::uint32_t>& dacWords = kDACWords,
                                           bool fixedNode = false);

// A board's calibration chip on configuration port 0, holding a family's image: attached while it
// lives. The flash boards carry the flash, the Zenk boards the serial EEPROM.
template <class tChip> class tCalibrationChip {
public:
    // The chip takes the image's bytes over: a 4 MB flash is not filled and copied once more.
    tCalibrationChip(tConfigPorts& ports, tCalibrationImage image) : ports_(ports), chip_(0) {
        chip_.bytes() = std::move(image.bytes());
        ports_.attach(0, &chip_);
    }
    ~tCalibrationChip() { ports_.detach(0); }
    tCalibrationChip(const tCalibrationChip&) = delete;
    tCalibrationChip& operator=(const tCalibrationChip&) = delete;

    tChip& chip() { return chip_; }

private:
    tConfigPorts& ports_;
    tChip chip_;
};
using tCalibrationFlash = tCalibrationChip<tSpiFlash>;
using tCalibrationEEPROM = tCalibrationChip<tSerialEEPROM>;

}  // namespace qxhw
