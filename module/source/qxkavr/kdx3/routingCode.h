// A routing code as the routing library passes it: the register id in bits 0-24 and the field id
// spread over bits 25-31 (field bit 6 = bit 25, bit 5 = bit 26, bits 0-4 = bits 27-31).
#pragma once

#include <cstdint>

namespace nQXVEXOR100::nRoutingCode {

inline constexpr std::uint32_t registerId(std::uint32_t code) { return code & 0x1FFFFFF; }
inline constexpr std::uint32_t fieldId(std::uint32_t code) {
    return ((code >> 25) & 1u) << 6 | ((code >> 26) & 1u) << 5 | ((code >> 27) & 0x1Fu);
}
inline constexpr std::uint32_t make(std::uint32_t registerId, std::uint32_t field) {
    return (registerId & 0x1FFFFFF) | ((field >> 6) & 1u) << 25 | ((field >> 5) & 1u) << 26 | (field & 0x1Fu) << 27;
}

}  // namespace nQXVEXOR100::nRoutingCode
