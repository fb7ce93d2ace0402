// Two services of the input single-point primitives' namespace that the chip-level single-point
// controller calls: the transfer limit's divisor, and the looping scatter-gather chain over the DMA map
// of its ring. They live beside the controller, so that the chip library includes nothing of the
// primitive layer above it.
#pragma once

#include "qxadub/protons/DREVOK/tDREVOKSGL.h"
#include "qxadub/protons/dma/tDMAMapCore.h"
#include "qxadub/protons/dma/tDirectDMAMap.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

// a when b is not below a (or is 0); otherwise Euclid's greatest common divisor of a and b.
std::uint32_t greatestCommonDivisor(std::uint32_t a, std::uint32_t b);

// Appends every segment of the map, from its first, to the chain and closes it as a loop. Does
// nothing when the status already holds an error; a failure arrives as a code without location.
void loadScatterGatherList(nQXVEXOR100::nQXADUB000::tDREVOKSGL& list, nQXVEXOR100::nQXADUB000::tDMAMapCore& map,
                           nQXHLOG100::tStatus2& status);
// The same over a direct map (the controllers' kind), whose segments the chain takes without a call
// per segment.
void loadScatterGatherList(nQXVEXOR100::nQXADUB000::tDREVOKSGL& list, nQXVEXOR100::nQXADUB000::tDirectDMAMap& map,
                           nQXHLOG100::tStatus2& status);

}  // namespace nQXVEXOP100
