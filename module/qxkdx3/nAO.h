// Hand-written part of the analog-output map: the value type of its typed DMA-select setter.
#pragma once

#include <cstdint>

namespace nQXKDX3100::nAO {

// The four-bit code in bits 4-7 of the DMA select register. Which DMA channel a code selects is the
// board's matter, so the codes have no names here: a value is written as tAO_DMA_Select_t{code}.
enum class tAO_DMA_Select_t : std::uint32_t {};

}  // namespace nQXKDX3100::nAO
