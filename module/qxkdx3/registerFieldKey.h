// Register-field keys: one 32-bit word naming a register of a map and one of its fields, as the tables
// of routables and the watchdog programming keep them. Bits 0-24 hold the register identifier (what
// markDirty reads); bits 25-31 the field identifier, its bits 0-4 in bits 27-31, bit 5 in bit 26 and
// bit 6 in bit 25.
#pragma once

#include "qxkdx3/tRegisterMap.h"

#include <cstdint>

namespace nQXKDX3100::nRegisterMap {

// Bits of the identifier above bit 24 and of the field above bit 6 do not fit and are dropped.
constexpr std::uint32_t makeFieldKey(std::uint32_t id, std::uint32_t field) {
    return (id & kIdMask) | ((field & 0x1F) << 27) | (((field >> 5) & 1) << 26) | (((field >> 6) & 1) << 25);
}
constexpr std::uint32_t keyRegisterId(std::uint32_t key) { return key & kIdMask; }
constexpr std::uint32_t keyFieldId(std::uint32_t key) {
    return (key >> 27) | (((key >> 26) & 1) << 5) | (((key >> 25) & 1) << 6);
}

}  // namespace nQXKDX3100::nRegisterMap
