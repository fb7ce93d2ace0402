// What the calibration harnesses share: the patches an input lays over a well-formed calibration
// image (bytes and words anywhere, the node's, regions' and records' fields, and a new CRC where a
// field was changed, so that a change gets past the checksum), and the operations an input runs on
// the calibration memory and on the facade afterwards, with any address, item and size.
#pragma once

#include "fuzzBench.h"
#include "fuzzInput.h"

#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavp/kdx3/eeprom/iBaseEEPROM.h"
#include "source/qxkavrlp/tPhysicalValue.h"

#include <qx/hw/calibrationImage.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qxfuzz {

// Where a well-formed image keeps its structure: the device-specific node, the serial EEPROM's
// regions (the address of each length word) and the flash's records (address and data length).
struct tImageLandmarks {
    std::uint32_t node = 0;
    std::vector<std::uint32_t> regions;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> records;
};

// A value of the kinds bad images hold: the memory's edges, small sizes, keys the readers look for.
inline std::uint32_t edgeValue(tFuzzInput& input, std::uint32_t size) {
    const std::uint32_t edges[] = {0,        1,    2,        3,      4,       7,          8,
                                   15,       64,   65,       80,     81,      size - 8,   size - 4,
                                   size - 1, size, size + 1, 0xFFFF, 0x10000, 0x7FFFFFFF, 0xFFFFFFFF};
    const std::uint8_t pick = input.u8();
    return pick < std::size(edges) ? edges[pick] : input.u32();
}

// Up to sixteen patches, each a kind byte and its operands; a kind byte of 0xFF ends the list.
inline void applyPatches(qxhw::tCalibrationImage& image, const tImageLandmarks& landmarks, tFuzzInput& input) {
    const auto size = static_cast<std::uint32_t>(image.size());
    const auto fits = [size](std::uint64_t address, std::uint64_t length) { return address + length <= size; };
    for (int n = 0; n < 16 && !input.empty(); ++n) {
        const std::uint8_t kind = input.u8();
        if (kind == 0xFF) return;
        switch (kind % 8) {
        case 0: {  // bytes anywhere
            const std::uint32_t at = input.u32() % size;
            for (const std::uint8_t b : input.bytes(input.u8() % 9))
                if (fits(at, 1)) image.bytes()[at] = b;
            break;
        }
        case 1: {  // a word of the node: its header, size, format or a key/value pair
            const std::uint32_t at = landmarks.node + 4 * (input.u8() % 16);
            const std::uint32_t value = edgeValue(input, size);
            if (fits(at, 4)) image.putU32(at, value);
            break;
        }
        case 2: {  // a region's length word
            if (landmarks.regions.empty()) break;
            const std::uint32_t at = landmarks.regions[input.u8() % landmarks.regions.size()];
            const std::uint32_t value = edgeValue(input, size);
            if (fits(at, 2)) image.putU16(at, static_cast<std::uint16_t>(value));
            break;
        }
        case 3: {  // a record's length word or counter
            if (landmarks.records.empty()) break;
            const auto [at, length] = landmarks.records[input.u8() % landmarks.records.size()];
            const std::uint32_t value = edgeValue(input, size);
            const bool counter = input.u8() % 2 != 0;
            if (counter && fits(std::uint64_t{at} + 2 + length, 4)) image.putU32(at + 2 + length, value);
            if (!counter && fits(at, 2)) image.putU16(at, static_cast<std::uint16_t>(value));
            break;
        }
        case 4: {  // the node's CRC again, when its size still fits
            const std::uint32_t s = fits(landmarks.node + 4, 4) ? image.u32(landmarks.node + 4) : 0;
            if (s >= 4 && fits(std::uint64_t{landmarks.node} + 4 + s, 2))
                image.resealDeviceSpecificNode(landmarks.node);
            break;
        }
        case 5: {  // a region's CRC again
            if (landmarks.regions.empty()) break;
            const std::uint32_t at = landmarks.regions[input.u8() % landmarks.regions.size()];
            if (fits(at, 2) && fits(std::uint64_t{at} + 4, image.u16(at))) image.resealRegion(at);
            break;
        }
        case 6: {  // a record's CRC again
            if (landmarks.records.empty()) break;
            const auto [at, length] = landmarks.records[input.u8() % landmarks.records.size()];
            if (fits(at, std::uint64_t{length} + 8)) image.resealRecord(at, length);
            break;
        }
        default: {  // a tree word (the selector, the list heads, the leading node's link)
            const std::uint32_t words[] = {12, 16, 20, 0x18, 0x1C};
            const std::uint32_t at = words[input.u8() % std::size(words)];
            const std::uint32_t value = edgeValue(input, size);
            if (fits(at, 4)) image.putU32(at, value);
            break;
        }
        }
    }
}

// A length the input asks for: mostly small, now and then near a boundary the memory must refuse.
inline std::uint32_t transferLength(tFuzzInput& input) {
    const std::uint8_t pick = input.u8();
    if (pick < 0xF0) return pick % 65;
    const std::uint32_t large[] = {255, 256, 1024, 4096};
    return large[pick % std::size(large)];
}

// Up to eight operations on the raw calibration memory: transfers at any address, load, commit and
// the access states. A buffer always holds the length the call is given.
inline void runMemoryOperations(nQXVEXOP100::iBaseEEPROM& memory, tFuzzInput& input) {
    for (int n = 0; n < 8 && !input.empty(); ++n) {
        const std::uint8_t op = input.u8();
        const std::uint32_t address = input.u8() < 0x80 ? input.u16() : input.u32();
        const std::uint32_t length = transferLength(input);
        const std::uint32_t order = input.u8() % 4;
        std::vector<std::uint8_t> buffer = input.bytes(length);
        buffer.resize(length, 0x5A);
        nQXHLOG100::tStatus2 status;
        switch (op % 9) {
        case 0: memory.readDirect(address, length, buffer.data(), status, order); break;
        case 1: memory.writeDirect(address, length, buffer.data(), status, order); break;
        case 2: memory.readCached(address, length, buffer.data(), status, order); break;
        case 3: memory.writeCached(address, length, buffer.data(), status, order); break;
        case 4: memory.load(status); break;
        case 5: memory.commit(status); break;
        case 6: memory.open(status); break;
        case 7: memory.enableWrites(status); break;
        default: memory.close(status); break;
        }
    }
}

// Up to eight operations on the facade, with any item, index, layout and size; the buffer always
// holds the size the call is given.
inline void runFacadeOperations(nQXVEXOP100::tEEPROM& eeprom, tFuzzInput& input) {
    for (int n = 0; n < 8 && !input.empty(); ++n) {
        const std::uint8_t op = input.u8();
        const std::uint32_t item = input.u8() < 0xE0 ? input.u8() : input.u32();
        const std::uint32_t index = input.u8() < 0xE0 ? input.u8() : input.u32();
        const std::uint32_t side = input.u8() % 4;
        const std::uint32_t size = transferLength(input);
        // A range of volts: the catalog ranges are +/- a few volts at exponents -3 and 0.
        const auto bound = [&input](std::int32_t sign) {
            const auto mantissa = sign * static_cast<std::int32_t>(input.u16());
            const auto exponent = static_cast<std::int16_t>(static_cast<int>(input.u8() % 8) - 4);
            return nQXVEXORLP100::tPhysicalValue{mantissa, exponent, 1};
        };
        const nQXVEXORLP100::tInterval range{bound(-1), bound(1)};
        const nQXVEXORLP100::tInterval* rangeOrNone = input.u8() % 4 == 0 ? nullptr : &range;
        std::vector<std::uint8_t> buffer = input.bytes(size);
        buffer.resize(size, 0xC3);
        std::uint8_t* data = buffer.data();
        nQXHLOG100::tStatus2 status;
        switch (op % 24) {
        case 0: eeprom.readCalibrationItem(item, side, index, rangeOrNone, 0, data, size, status); break;
        case 1: eeprom.writeCalibrationItem(item, side, index, rangeOrNone, 0, data, size, status); break;
        case 2: eeprom.readCalibrationItemDirect(item, side, index, rangeOrNone, 0, data, size, status); break;
        case 3: eeprom.writeCalibrationItemDirect(item, side, index, rangeOrNone, 0, data, size, status); break;
        case 4: eeprom.readItem(item, data, size, status); break;
        case 5: eeprom.writeItem(item, data, size, status); break;
        case 6: eeprom.readItemDirect(item, data, size, status); break;
        case 7: eeprom.readTableItem(item, index, data, size, status); break;
        case 8: eeprom.writeTableItem(item, index, data, size, status); break;
        case 9: eeprom.readInfoItem(item, data, size, status); break;
        case 10: eeprom.readInfoItemDirect(item, data, size, status); break;
        case 11: eeprom.writeInfoItem(item, data, size, status); break;
        case 12: eeprom.writeInfoItemAndCommit(item, data, size, status); break;
        case 13: eeprom.copyLayout(status); break;
        case 14: eeprom.setLayout(item, status); break;
        case 15: eeprom.readMapBlock(data, size, status); break;
        case 16: eeprom.putMapPair(item, index, status); break;
        case 17: {
            std::uint32_t value = 0;
            eeprom.getMapValue(&value, status);
            break;
        }
        case 18: eeprom.readCached(item << 8 | index, data, size, status); break;
        case 19: eeprom.writeCached(item << 8 | index, data, size, status); break;
        case 20: eeprom.readCachedStepped(item, data, size, index % 64, side + input.u8() % 8, status); break;
        case 21: eeprom.commit(status); break;
        case 22: eeprom.load(status); break;
        default: {
            eeprom.getSectionSize(item, status);
            eeprom.getSectionAddress(item, status);
            eeprom.getLayoutBase(index, status);
            eeprom.getLayoutSize(index, status);
            break;
        }
        }
    }
}

}  // namespace qxfuzz
