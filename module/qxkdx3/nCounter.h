// Value types of the counter map's typed field accessors.
#pragma once

#include <cstdint>

namespace nQXKDX3100::nCounter {

// The counter's DMA selection, a four-bit hardware code; the setter keeps only those four bits.
enum class tGi_DMA_Select_t : std::uint32_t {};

}  // namespace nQXKDX3100::nCounter
