// Calibration images for the virtual boards' serial EEPROMs and flashes, built byte by byte from the
// storage format: the node tree (word 12 names a selector whose bit 0 picks list head 0 at 16 or
// list head 1 at 20; nodes {u16 link word, u16 id}), the device-specific node (id 1: {link, id,
// u32 size S, u32 format, key/value pairs of 2 or 4 bytes, u16 CRC over format and pairs}), the serial
// EEPROM's regions {u16 L, L bytes, u16 CRC} and the flash's records {u16 L, data, u32 counter, u16 CRC
// over data and counter}. Everything little-endian. The CRC is computed here, independently of the
// module, so a test compares the module's checks with a second implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxhw {

// CRC-16, polynomial 0x8005 most significant bit first, from 0xFFFF, no final exclusive or, with a
// zero byte fed after every data byte.
std::uint16_t calibrationCrc(const std::uint8_t* data, std::size_t length);
inline std::uint16_t calibrationCrc(const std::vector<std::uint8_t>& bytes) {
    return calibrationCrc(bytes.data(), bytes.size());
}

struct tCalibrationKey {
    std::uint32_t key;
    std::uint32_t value;
};

// A memory image with typed little-endian stores. A store or read past the end is a recorded
// failure (qxbench::reportFailure) and changes nothing.
class tCalibrationImage {
public:
    explicit tCalibrationImage(std::size_t size, std::uint8_t fill = 0xFF) : bytes_(size, fill) {}

    std::size_t size() const { return bytes_.size(); }
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    void putU8(std::uint32_t address, std::uint8_t value);
    void putU16(std::uint32_t address, std::uint16_t value);
    void putU32(std::uint32_t address, std::uint32_t value);
    void putBytes(std::uint32_t address, const std::vector<std::uint8_t>& data);
    std::uint8_t u8(std::uint32_t address) const;
    std::uint16_t u16(std::uint32_t address) const;
    std::uint32_t u32(std::uint32_t address) const;
    std::vector<std::uint8_t> range(std::uint32_t address, std::uint32_t length) const;

    // Node tree: word 12 = selectorAddress, the selector word there (bit 0 = selectHead1) and both
    // list heads.
    void putTree(std::uint32_t selectorAddress, bool selectHead1, std::uint32_t head0, std::uint32_t head1);
    void putNodeHeader(std::uint32_t address, std::uint16_t linkWord, std::uint16_t id);
    // Link words: kind 0 to an absolute address, kind 2 relative to the node that holds it (both
    // multiples of 4 apart; the low two bits carry the kind).
    static std::uint16_t absoluteLink(std::uint32_t next);
    static std::uint16_t relativeLink(std::uint32_t from, std::uint32_t to);

    // The device-specific node at address with S = 8 + pair bytes, format 3 (u16 pairs) or any
    // other (u32 pairs), and its CRC. Returns the address after the CRC.
    std::uint32_t putDeviceSpecificNode(std::uint32_t address, std::uint16_t linkWord, std::uint32_t format,
                                        const std::vector<tCalibrationKey>& keys);
    // Recomputes the CRC of the node at address from the size and bytes it now holds (after a test
    // changed a pair, so that the change passes the CRC check).
    void resealDeviceSpecificNode(std::uint32_t address);

    // A serial-EEPROM region at p: {u16 L, data, u16 CRC}. Returns p + 4 + L.
    std::uint32_t putRegion(std::uint32_t p, const std::vector<std::uint8_t>& data);
    // Recomputes the CRC of the region at p from its length word and data.
    void resealRegion(std::uint32_t p);

    // A flash record at x: {u16 L, data, u32 counter, u16 CRC}. Returns x + 8 + L.
    std::uint32_t putRecord(std::uint32_t x, const std::vector<std::uint8_t>& data, std::uint32_t counter);
    // Recomputes the CRC of the record at x for data length length.
    void resealRecord(std::uint32_t x, std::uint32_t length);
    // The record at x for data length length has a matching CRC.
    bool recordValid(std::uint32_t x, std::uint32_t length) const;

private:
    bool inside(std::uint32_t address, std::size_t length, const char* what) const;

    std::vector<std::uint8_t> bytes_;
};

// The tree every builder below writes: word 12 names the selector at kSelectorAddress (0, so list
// head 0), list head 0 leads to a header-only node of id kLeadingNodeId at kLeadingNodeAddress,
// whose relative link leads to the device-specific node; list head 1 is 0.
inline constexpr std::uint32_t kSelectorAddress = 0x18;
inline constexpr std::uint32_t kLeadingNodeAddress = 0x1C;
inline constexpr std::uint16_t kLeadingNodeId = 2;

// A serial EEPROM: node tree (or, for catalog bus kind 4, the node at the fixed address 4 and no
// tree), the device-specific node with keys 64, 66, 68 (regions 1, 0, 2) and the extra keys, and the
// three regions in the address order 1, 0, 2 from regionArea, each right after the one before.
struct tSerialEEPROMLayout {
    std::uint32_t size = 2048;
    bool fixedNode = false;
    std::uint32_t nodeAddress = 0x40;  // a multiple of 4; ignored with fixedNode
    std::uint32_t format = 3;
    std::uint32_t regionArea = 0x100;
    std::vector<std::uint8_t> regionData[3];  // regions 0, 1, 2
    std::vector<tCalibrationKey> extraKeys;
    std::uint8_t fill = 0xFF;
};

struct tSerialEEPROMImage {
    tCalibrationImage image;
    std::uint32_t nodeAddress;
    std::uint32_t regionAddress[3];  // P (the length word) of regions 0, 1, 2
};

tSerialEEPROMImage buildSerialEEPROMImage(const tSerialEEPROMLayout& layout);

// A flash: node tree, the device-specific node with the keys given, and records at their addresses;
// every other byte erased (0xFF).
struct tFlashRecord {
    std::uint32_t address;
    std::vector<std::uint8_t> data;
    std::uint32_t counter;
};

struct tFlashLayout {
    std::uint32_t size = 0x10000;
    std::uint32_t nodeAddress = 0x40;  // a multiple of 4
    std::uint32_t format = 4;
    std::vector<tCalibrationKey> keys;
    std::vector<tFlashRecord> records;
};

tCalibrationImage buildFlashImage(const tFlashLayout& layout);

// The 22-byte default custom-user-information record: length 14, entries {"AU", 2, 01 00} and
// {"VS", 4, 00 C0 00 01}, counter 1, CRC.
std::vector<std::uint8_t> defaultCustomUserRecord();

}  // namespace qxhw
