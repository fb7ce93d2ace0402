/*
 * Builds flash and serial EEPROM images filled with predictable calibration bytes, and returns
 * each image together with the bytes that went into it, so a caller can compare what it reads
 * back. The flash families share flashCalibrationImage and differ in geometry, flash size and
 * whether there is a custom user section. Zenk has its own builder on the EEPROM layout. In both
 * builders the layout must be complete before the image is built, and bytes outside the layout's
 * records are put in afterwards.
 */
#include <qx/hw/familyCalibrationImages.h>

namespace qxhw {

namespace {
constexpr std::uint32_t kInformationSize = 30;
// Equal to kPowerUpTableSize, so the words start right behind table bytes 0 to 13. If the two
// differ, words overwrite table bytes or leave a gap.
constexpr std::uint32_t kDACWordOffset = 14;
// Power-up table bytes in front of the DAC words (kinds 2 and 0 of ports 0 to 2).
constexpr std::uint32_t kPowerUpTableSize = 14;

// Stores the word little-endian. There is no bounds check, so the caller must make sure that at +
// 4 does not exceed the size.
void putWord(std::vector<std::uint8_t>& bytes, std::uint32_t at, std::uint32_t word) {
    for (std::uint32_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(word >> (8 * i));
}
}  // namespace

// The factor 7 gives 256 different bytes within each 256-byte block, and offset >> 8 shifts the
// pattern from block to block. In area 0, offset 0 gives 0x11 and offset 256 gives 0x12, so a read
// from the wrong block shows. Area 1 starts at 0x5A.
std::uint8_t calibrationAreaByte(std::uint32_t area, std::uint32_t offset) {
    return static_cast<std::uint8_t>(offset * 7 + (offset >> 8) + (area == 0 ? 0x11 : 0x5A));
}

std::vector<std::uint8_t> calibrationArea(std::uint32_t area, std::uint32_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::uint32_t k = 0; k < size; ++k) bytes[k] = calibrationAreaByte(area, k);
    return bytes;
}

// The bytes run from 0xA0 to 0xBD.
std::vector<std::uint8_t> informationItems() {
    std::vector<std::uint8_t> bytes(kInformationSize);
    for (std::uint32_t k = 0; k < kInformationSize; ++k) bytes[k] = static_cast<std::uint8_t>(0xA0 + k);
    return bytes;
}

tFlashCalibrationImage flashCalibrationImage(const tCalibrationGeometry& geometry, std::uint32_t flashSize,
                                             bool customUserSection, const std::vector<std::uint32_t>& dacWords) {
    const std::uint32_t s0 = calibrationAreaSize(geometry);
    // The image is an empty placeholder until buildFlashImage replaces it below; the other members
    // already hold the expected bytes.
    tFlashCalibrationImage built{tCalibrationImage(0),   geometry,
                                 calibrationArea(0, s0), calibrationArea(1, s0),
                                 informationItems(),     std::vector<std::uint8_t>(geometry.tableAreaSize, 0)};
    // Writes 0x30 to 0x3D, or fewer bytes if the table area is smaller than 14.
    for (std::uint32_t k = 0; k < kPowerUpTableSize && k < geometry.tableAreaSize; ++k) {
        built.table[k] = static_cast<std::uint8_t>(0x30 + k);
    }
    for (std::uint32_t i = 0; i < dacWords.size(); ++i) {
        const std::uint32_t at = kDACWordOffset + 4 * i;
        // A word that does not fit whole is left out. In a table of 24 bytes, words 0 and 1 take
        // bytes 14 to 21, and word 2 would need bytes 22 to 25.
        if (at + 4 <= geometry.tableAreaSize) putWord(built.table, at, dacWords[i]);
    }

    tFlashLayout layout;
    layout.size = flashSize;
    layout.keys = {{64, kFlashSection0A}, {65, kFlashSection0B},   {66, kFlashSection1A},
                   {67, kFlashSection1B}, {68, kFlashSection2A},   {69, kFlashSection2B},
                   {15, kFlashSection3},  {80, kFlashAreaAddress}, {81, kFlashAreaSize}};
    // The table must be filled by now, since its bytes go into the records. Area B belongs to
    // section 0 and area A to section 1. The A and B copies of a section hold the same bytes and
    // differ in the last value, 1 or 2.
    layout.records = {{kFlashSection0A, built.areaB, 1},       {kFlashSection0B, built.areaB, 2},
                      {kFlashSection1A, built.areaA, 1},       {kFlashSection1B, built.areaA, 2},
                      {kFlashSection2A, built.information, 1}, {kFlashSection2B, built.information, 2},
                      {kFlashSection3, built.table, 1}};
    // The keys have to join the layout before the build, while the record's bytes need the
    // finished image and so follow it.
    if (customUserSection) {
        layout.keys.push_back({82, kFlashSection4A});
        layout.keys.push_back({83, kFlashSection4B});
    }
    built.image = buildFlashImage(layout);
    if (customUserSection) built.image.putBytes(kFlashSection4A, defaultCustomUserRecord());
    return built;
}

tFlashCalibrationImage quentaCalibrationImage(const std::vector<std::uint32_t>& dacWords) {
    return flashCalibrationImage(kQuentaCalibrationGeometry, kQuentaFlashSize, false, dacWords);
}

// Malvora and Solvander boards carry 4 MB of flash, as every catalog row of theirs says.
tFlashCalibrationImage malvoraCalibrationImage(const std::vector<std::uint32_t>& dacWords) {
    return flashCalibrationImage(kMalvoraCalibrationGeometry, kTarvelFlashSize, false, dacWords);
}

tFlashCalibrationImage solvanderCalibrationImage(const std::vector<std::uint32_t>& dacWords) {
    return flashCalibrationImage(kSolvanderCalibrationGeometry, kTarvelFlashSize, true, dacWords);
}

tFlashCalibrationImage tarvelCalibrationImage(const std::vector<std::uint32_t>& dacWords) {
    return flashCalibrationImage(kTarvelCalibrationGeometry, kTarvelFlashSize, true, dacWords);
}

tZenkCalibrationImage zenkCalibrationImage(const std::vector<std::uint32_t>& dacWords, bool fixedNode) {
    const std::uint32_t size = calibrationAreaSize(kZenkCalibrationGeometry);
    tSerialEEPROMLayout layout;
    layout.fixedNode = fixedNode;
    layout.regionData[0] = calibrationArea(0, size);
    layout.regionData[1] = calibrationArea(1, size);
    layout.regionData[2] = informationItems();
    layout.extraKeys = {{16, kZenkTablePort0}, {17, kZenkTablePorts1And2}};
    // Limited to four words, as is the loop that stores them below; change both together, or keys
    // and words no longer match. Key 49 points 4 bytes behind key 48.
    for (std::uint32_t i = 0; i < dacWords.size() && i < 4; ++i)
        layout.extraKeys.push_back({48 + i, kZenkDACWords + 4 * i});
    tZenkCalibrationImage built{buildSerialEEPROMImage(layout), layout.regionData[0], layout.regionData[1],
                                layout.regionData[2]};
    // The two tables are not part of the layout's regions, so they go straight into the built
    // image: 0x40 to 0x47 and 0x50 to 0x57.
    for (std::uint32_t k = 0; k < 8; ++k) {
        built.eeprom.image.putU8(kZenkTablePort0 + k, static_cast<std::uint8_t>(0x40 + k));
        built.eeprom.image.putU8(kZenkTablePorts1And2 + k, static_cast<std::uint8_t>(0x50 + k));
    }
    for (std::uint32_t i = 0; i < dacWords.size() && i < 4; ++i)
        built.eeprom.image.putU32(kZenkDACWords + 4 * i, dacWords[i]);
    return built;
}

}  // namespace qxhw
