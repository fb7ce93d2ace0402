// Routing capabilities of a catalog row. Constant catalog data, without virtual operations.
#pragma once

#include <cstdint>

namespace nQXVEXORLP100 {

struct tRoutingCaps {
    const char* registrarClassName;  // the family driver creates the routing registrar by it
    std::uint8_t flags[2];           // not read
    // The board keeps DUNQ line 0 for itself: route registration reserves the terminal and drives
    // the line from the board.
    bool reservesDUNQLine0 = false;
};

}  // namespace nQXVEXORLP100
