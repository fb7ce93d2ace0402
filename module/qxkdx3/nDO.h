// Hand-written part of the digital-output map: the value type of its typed DMA-select setter.
#pragma once

#include <cstdint>

namespace nQXKDX3100::nDO {

// The four-bit code in bits 4-7 of the correlated-output DMA select register. Which DMA channel a code
// selects is the board's matter, so the codes have no names here: a value is written as
// tDO_DMA_Select_t{code}.
enum class tDO_DMA_Select_t : std::uint32_t {};

}  // namespace nQXKDX3100::nDO
