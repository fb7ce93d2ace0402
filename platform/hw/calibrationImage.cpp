/*
 * Builds byte images of calibration memory, little-endian and sealed with CRCs, for a serial
 * EEPROM and for a flash. The put methods lay down a structure and return the address just past it
 * where another may follow, and the reseal methods recompute a CRC from the bytes now in the
 * image, so a payload can be edited and sealed again. Loads and stores go through one bounds check
 * that reports a failure; a store that fails it changes nothing and a read gives zero or an empty
 * range.
 */
#include <qx/hw/calibrationImage.h>

#include <qx/bench/testbench.h>

namespace qxhw {

// Runs a 16-bit CRC, high bit first, with polynomial 0x8005 and start value 0xFFFF. An empty input
// therefore gives 0xFFFF.
std::uint16_t calibrationCrc(const std::uint8_t* data, std::size_t length) {
    std::uint32_t crc = 0xFFFF;
    const auto feed = [&crc](std::uint8_t byte) {
        crc ^= std::uint32_t{byte} << 8;
        for (int bit = 0; bit < 8; ++bit) crc = ((crc & 0x8000) != 0 ? (crc << 1) ^ 0x8005 : crc << 1) & 0xFFFF;
    };
    for (std::size_t i = 0; i < length; ++i) {
        feed(data[i]);
        // A zero byte follows each data byte, so the result differs from a plain CRC over the same
        // data.
        feed(0);
    }
    return static_cast<std::uint16_t>(crc);
}

bool tCalibrationImage::inside(std::uint32_t address, std::size_t length, const char* what) const {
    // The sum is taken in 64 bits: address 0xFFFFFFFF plus 4 would wrap to 3 in 32 bits and pass.
    if (std::uint64_t{address} + length <= bytes_.size()) return true;
    qxbench::reportFailure("calibration image: %s of %zu bytes at 0x%X passes the end (size 0x%zX)", what, length,
                           address, bytes_.size());
    return false;
}

void tCalibrationImage::putU8(std::uint32_t address, std::uint8_t value) {
    if (inside(address, 1, "store")) bytes_[address] = value;
}

void tCalibrationImage::putU16(std::uint32_t address, std::uint16_t value) {
    if (!inside(address, 2, "store")) return;
    bytes_[address] = static_cast<std::uint8_t>(value);
    bytes_[address + 1] = static_cast<std::uint8_t>(value >> 8);
}

void tCalibrationImage::putU32(std::uint32_t address, std::uint32_t value) {
    if (!inside(address, 4, "store")) return;
    for (std::uint32_t i = 0; i < 4; ++i) bytes_[address + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void tCalibrationImage::putBytes(std::uint32_t address, const std::vector<std::uint8_t>& data) {
    if (!inside(address, data.size(), "store")) return;
    for (std::size_t i = 0; i < data.size(); ++i) bytes_[address + i] = data[i];
}

std::uint8_t tCalibrationImage::u8(std::uint32_t address) const {
    return inside(address, 1, "read") ? bytes_[address] : 0;
}

std::uint16_t tCalibrationImage::u16(std::uint32_t address) const {
    if (!inside(address, 2, "read")) return 0;
    return static_cast<std::uint16_t>(bytes_[address] | bytes_[address + 1] << 8);
}

std::uint32_t tCalibrationImage::u32(std::uint32_t address) const {
    if (!inside(address, 4, "read")) return 0;
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < 4; ++i) value |= std::uint32_t{bytes_[address + i]} << (8 * i);
    return value;
}

std::vector<std::uint8_t> tCalibrationImage::range(std::uint32_t address, std::uint32_t length) const {
    if (!inside(address, length, "read")) return {};
    return {bytes_.begin() + address, bytes_.begin() + address + length};
}

void tCalibrationImage::putTree(std::uint32_t selectorAddress, bool selectHead1, std::uint32_t head0,
                                std::uint32_t head1) {
    // Words 12, 16 and 20 hold the selector's address and the two head addresses; the choice
    // itself is the word stored at the selector's address.
    putU32(12, selectorAddress);
    putU32(16, head0);
    putU32(20, head1);
    putU32(selectorAddress, selectHead1 ? 1 : 0);
}

void tCalibrationImage::putNodeHeader(std::uint32_t address, std::uint16_t linkWord, std::uint16_t id) {
    putU16(address, linkWord);
    putU16(address + 2, id);
}

// An absolute link keeps its two low bits clear, so the target must be a multiple of 4 and at most
// 0xFFFC. A bad target is reported, yet the cut-down value is still returned.
std::uint16_t tCalibrationImage::absoluteLink(std::uint32_t next) {
    if ((next & 3) != 0 || next > 0xFFFC) qxbench::reportFailure("calibration image: no absolute link to 0x%X", next);
    return static_cast<std::uint16_t>(next & 0xFFFC);
}

std::uint16_t tCalibrationImage::relativeLink(std::uint32_t from, std::uint32_t to) {
    // The subtraction is unsigned, so a target below the source wraps to a huge distance and is
    // reported. From 0x100 to 0x140 the distance is 0x40 and the link 0x42, where bit 1 marks it
    // as relative.
    const std::uint32_t distance = to - from;
    if ((distance & 3) != 0 || distance > 0xFFFC) {
        qxbench::reportFailure("calibration image: no relative link from 0x%X to 0x%X", from, to);
    }
    return static_cast<std::uint16_t>((distance & 0xFFFC) | 2);
}

std::uint32_t tCalibrationImage::putDeviceSpecificNode(std::uint32_t address, std::uint16_t linkWord,
                                                       std::uint32_t format,
                                                       const std::vector<tCalibrationKey>& keys) {
    const std::uint32_t width = format == 3 ? 2 : 4;
    // The size counts from its own word at address + 4 to the end of the entries, without the CRC.
    // Three keys in format 3 take 12 bytes, so the size is 20, the CRC sits at address + 24 and
    // the return value is address + 26.
    const auto size = static_cast<std::uint32_t>(8 + keys.size() * 2 * width);
    putNodeHeader(address, linkWord, 1);
    putU32(address + 4, size);
    putU32(address + 8, format);
    std::uint32_t at = address + 12;
    for (const tCalibrationKey& pair : keys) {
        if (width == 2) {
            // Format 3 keeps just the low 16 bits of a key and its value.
            putU16(at, static_cast<std::uint16_t>(pair.key));
            putU16(at + 2, static_cast<std::uint16_t>(pair.value));
        } else {
            putU32(at, pair.key);
            putU32(at + 4, pair.value);
        }
        at += 2 * width;
    }
    resealDeviceSpecificNode(address);
    return address + 4 + size + 2;
}

void tCalibrationImage::resealDeviceSpecificNode(std::uint32_t address) {
    const std::uint32_t size = u32(address + 4);
    // A size below 4 would make size - 4 wrap to a huge length. The range is checked here because
    // calibrationCrc reads through a raw pointer without a check of its own.
    if (size < 4 || !inside(address + 8, std::size_t{size} - 4 + 2, "node")) return;
    putU16(address + 4 + size, calibrationCrc(bytes_.data() + address + 8, size - 4));
}

std::uint32_t tCalibrationImage::putRegion(std::uint32_t p, const std::vector<std::uint8_t>& data) {
    putU16(p, static_cast<std::uint16_t>(data.size()));
    putBytes(p + 2, data);
    resealRegion(p);
    return p + 4 + static_cast<std::uint32_t>(data.size());
}

void tCalibrationImage::resealRegion(std::uint32_t p) {
    // The length comes from the image, so the length word must be in place before sealing; neither
    // it nor the CRC is covered by the CRC.
    const std::uint32_t length = u16(p);
    if (!inside(p + 2, std::size_t{length} + 2, "region")) return;
    putU16(p + 2 + length, calibrationCrc(bytes_.data() + p + 2, length));
}

// The layout is a 16-bit length, the data, a 32-bit counter and a CRC over data and counter. With
// 14 data bytes at x the counter is at x + 16, the CRC at x + 20 and the end at x + 22.
std::uint32_t tCalibrationImage::putRecord(std::uint32_t x, const std::vector<std::uint8_t>& data,
                                           std::uint32_t counter) {
    const auto length = static_cast<std::uint32_t>(data.size());
    putU16(x, static_cast<std::uint16_t>(length));
    putBytes(x + 2, data);
    putU32(x + 2 + length, counter);
    resealRecord(x, length);
    return x + 8 + length;
}

// The caller gives the length, so the stored length word plays no part in where the CRC goes.
void tCalibrationImage::resealRecord(std::uint32_t x, std::uint32_t length) {
    if (!inside(x + 2, std::size_t{length} + 6, "record")) return;
    putU16(x + 6 + length, calibrationCrc(bytes_.data() + x + 2, std::size_t{length} + 4));
}

bool tCalibrationImage::recordValid(std::uint32_t x, std::uint32_t length) const {
    // A record that passes the end is reported as a failure as well as being called invalid.
    if (!inside(x + 2, std::size_t{length} + 6, "record")) return false;
    return u16(x + 6 + length) == calibrationCrc(bytes_.data() + x + 2, std::size_t{length} + 4);
}

namespace {

// The standard tree leading to a device-specific node at nodeAddress.
void putStandardTree(tCalibrationImage& image, std::uint32_t nodeAddress) {
    image.putTree(kSelectorAddress, false, kLeadingNodeAddress, 0);
    // The link is relative, so the node must lie above the leading node, a multiple of 4 bytes
    // away.
    image.putNodeHeader(kLeadingNodeAddress, tCalibrationImage::relativeLink(kLeadingNodeAddress, nodeAddress),
                        kLeadingNodeId);
}

}  // namespace

tSerialEEPROMImage buildSerialEEPROMImage(const tSerialEEPROMLayout& layout) {
    tSerialEEPROMImage built{tCalibrationImage(layout.size, layout.fill), 0, {0, 0, 0}};
    // Regions in the address order 1, 0, 2.
    std::uint32_t at = layout.regionArea;
    // Regions are packed back to back, and their addresses are kept by region number for the keys
    // below.
    for (const int region : {1, 0, 2}) {
        built.regionAddress[region] = at;
        at = built.image.putRegion(at, layout.regionData[region]);
    }
    std::vector<tCalibrationKey> keys = {
        {64, built.regionAddress[1]}, {66, built.regionAddress[0]}, {68, built.regionAddress[2]}};
    keys.insert(keys.end(), layout.extraKeys.begin(), layout.extraKeys.end());
    // A node at 4 has its format word at 12 and its first entry at 16, words the tree would also
    // write, so the fixed layout goes without a tree.
    built.nodeAddress = layout.fixedNode ? 4 : layout.nodeAddress;
    if (!layout.fixedNode) putStandardTree(built.image, built.nodeAddress);
    built.image.putDeviceSpecificNode(built.nodeAddress, 0, layout.format, keys);
    return built;
}

tCalibrationImage buildFlashImage(const tFlashLayout& layout) {
    tCalibrationImage image(layout.size, 0xFF);
    putStandardTree(image, layout.nodeAddress);
    image.putDeviceSpecificNode(layout.nodeAddress, 0, layout.format, layout.keys);
    for (const tFlashRecord& record : layout.records) image.putRecord(record.address, record.data, record.counter);
    return image;
}

std::vector<std::uint8_t> defaultCustomUserRecord() {
    // 22 bytes is an exact fit: 14 of data plus the 8 that putRecord adds.
    tCalibrationImage record(22);
    record.putRecord(0, {0x41, 0x55, 0x02, 0x00, 0x01, 0x00, 0x56, 0x53, 0x04, 0x00, 0x00, 0xC0, 0x00, 0x01}, 1);
    return record.bytes();
}

}  // namespace qxhw
