// Names the register accesses of a virtual board's BAR 0 for the demo: the bridge's own registers,
// its DMA channel blocks and configuration ports, and every KDX3 block's registers by its map and
// register name (tables generated from the maps' descriptions).
#pragma once

#include <qx/bench/testbench.h>

#include <cstdint>
#include <string>

namespace qxsim {

// "tCounter[0].tGi_Interrupt1_Register", "bridge identity", ...; the offset in hex when unknown.
std::string nameAccess(std::uint64_t barOffset, std::uint8_t width, bool write);

}  // namespace qxsim
