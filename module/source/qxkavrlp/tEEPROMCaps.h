// Calibration-storage capabilities of a catalog row. Constant catalog data, without virtual operations.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXVEXORLP100 {

struct tEEPROMCaps {
    // Content-map kinds of the catalog.
    static constexpr std::uint32_t kZenkMap = 3;
    static constexpr std::uint32_t kQuentaMap = 4;
    static constexpr std::uint32_t kTarvelMap = 10;
    static constexpr std::uint32_t kUSBMalvoraMap = 11;

    const char* supervisorClassName;  // not read
    std::uint32_t contentMapKind;
    std::uint32_t storageSize;  // bytes: bounds the flash and the calibration node-tree walk
};

static_assert(offsetof(tEEPROMCaps, contentMapKind) == 8 && offsetof(tEEPROMCaps, storageSize) == 12,
              "content-map kind at byte 8, storage size at byte 12");

}  // namespace nQXVEXORLP100
