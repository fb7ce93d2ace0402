// The EEPROM supervisor over a real facade, a recording byte-array memory and a table-driven content
// map; the concrete supervisor of the tests reserves by handing the facade over, as the resource
// layer's one does. Helpers build parameter blocks as the user-mode driver fills them.
#pragma once

#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavr/eeprom/tBaseEEPROMSupervisor.h"

#include "support/tFakeContentMap.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRecordingEEPROM.h"

#include <qx/ven/iControlParameterBlock.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace qxtest {

class tTestEEPROMSupervisor : public nQXVEXOR100::tBaseEEPROMSupervisor {
public:
    explicit tTestEEPROMSupervisor(nQXVEXOP100::tEEPROM* eeprom) : eeprom_(eeprom) {}

    void reserve(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        setPrimitive(eeprom_);
        setState(kStateResourcesUnlinked);
    }
    void unreserve(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        setPrimitive(nullptr);
        setState(kStateLinked);
    }

private:
    nQXVEXOP100::tEEPROM* eeprom_;
};

// Little-endian words, as a block stores them.
inline void appendU32(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}
inline std::vector<std::uint8_t> words(std::initializer_list<std::uint32_t> values,
                                       std::initializer_list<std::uint8_t> data = {}) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t v : values) appendU32(bytes, v);
    bytes.insert(bytes.end(), data);
    return bytes;
}
// The 36-byte calibration-item header (range ±10 V), then the data.
inline std::vector<std::uint8_t> itemHeader(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                                            std::uint32_t block, std::uint32_t itemSize,
                                            std::initializer_list<std::uint8_t> data = {}) {
    std::vector<std::uint8_t> bytes = words({itemType, side, index});
    for (const std::int32_t mantissa : {-10, 10}) {
        appendU32(bytes, static_cast<std::uint32_t>(mantissa));
        bytes.insert(bytes.end(), {0, 0, 0x56, 0});  // exponent 0, unit 0x56
    }
    appendU32(bytes, block);
    appendU32(bytes, itemSize);
    bytes.insert(bytes.end(), data);
    return bytes;
}

// The keys the fixture's map knows.
inline constexpr std::uint32_t kItem = 7;
inline constexpr std::uint32_t kInfoItem = 14690;
inline constexpr std::uint32_t kDACWordAddress = 32;
inline constexpr std::uint32_t kItemAddress = 64;
inline constexpr std::uint32_t kInfoItemAddress = 96;
inline constexpr std::uint32_t kAreaSize = 16;
inline constexpr std::uint32_t kAreaBBase = 128;
inline constexpr std::uint32_t kSectionAddress = 200;
inline constexpr std::uint32_t kSectionSize = 24;
inline constexpr std::uint32_t kMemorySize = 256;

inline std::vector<std::uint8_t> patternedMemory() {
    std::vector<std::uint8_t> bytes(kMemorySize);
    for (std::uint32_t i = 0; i < kMemorySize; ++i) bytes[i] = static_cast<std::uint8_t>(i ^ 0xA5);
    return bytes;
}

// One supervisor with its facade, memory and map: reserved and linked by reserve().
struct tEEPROMWorld {
    tEEPROMWorld() : memory(patternedMemory()), eeprom(&map, &memory, constructionStatus), supervisor(&eeprom) {
        map.calibrationItems[{10, 2, 3, 0}] = {kDACWordAddress, 4};
        map.items[kItem] = {kItemAddress, 8};
        map.infoItems[kInfoItem] = {kInfoItemAddress, 10};
        map.sections[0] = {kSectionAddress, kSectionSize};
        map.areaA = {0, kAreaSize};
        map.areaB = {kAreaBBase, kAreaSize};
        map.word = 0x12345678;
    }
    tEEPROMWorld(const tEEPROMWorld&) = delete;
    tEEPROMWorld& operator=(const tEEPROMWorld&) = delete;

    // Reserved and linked, as the framework leaves it before any command.
    void reserve() {
        nQXHLOG100::tStatus2 status;
        supervisor.reserve(status);
        supervisor.linkResources(status);
        EXPECT_TRUE(status.isSuccess());
    }

    // Runs a command over copies of the given blocks (no value: a null block); the output block
    // starts filled with kUntouched. The input block must come back unchanged.
    struct tRun {
        nQXHLOG100::tStatus2 status;
        std::vector<std::uint8_t> out;
    };
    static constexpr std::uint8_t kUntouched = 0xEE;
    void run(tRun& result, std::uint32_t code, const std::optional<std::vector<std::uint8_t>>& in,
             std::optional<std::size_t> outSize) {
        std::vector<std::uint8_t> inBytes = in.value_or(std::vector<std::uint8_t>{});
        result.out.assign(outSize.value_or(0), kUntouched);
        nQXVEN100::tControlParameterBlock inBlock(inBytes.data(), inBytes.size());
        nQXVEN100::tControlParameterBlock outBlock(result.out.data(), result.out.size());
        supervisor.control(code, in ? &inBlock : nullptr, outSize ? &outBlock : nullptr, result.status);
        EXPECT_EQ(inBytes, in.value_or(std::vector<std::uint8_t>{})) << "the input block was changed";
    }

    nQXHLOG100::tStatus2 constructionStatus;
    tFakeContentMap map;
    tRecordingEEPROM memory;
    nQXVEXOP100::tEEPROM eeprom;
    tTestEEPROMSupervisor supervisor;
};

}  // namespace qxtest
