// Static digital I/O capabilities of a catalog row. Constant catalog data, without virtual operations.
#pragma once

#include "source/qxkavrlp/tDIOPortCaps.h"

#include <cstdint>

namespace nQXVEXORLP100 {

struct tDIOCaps {
    // Null-terminated: the static digital port first, then the PFI port.
    const tDIOPortCaps* const* ports;
    // Nonzero: the board takes the signal-conditioning accessory (build the PRAX primitives and pools).
    std::uint8_t praxFlag;
    std::uint32_t powerUpKind;  // programmable power-up: 0 none, 1 or 2
};

}  // namespace nQXVEXORLP100
