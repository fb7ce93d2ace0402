// Whether a direct access reaches the board FPGA of the Quenta design (the Quenta and Malvora maps
// go through the same configuration-port accessor): the map and its accessor are present, the
// accessor is enabled (a simulated board's is not) and has its window. Where it does not, the
// accessor would drop the access, so the primitives leave the FPGA alone.
#pragma once

#include "qxkavrlp/vexory/tQuentaFPGARegisterAccessor.h"

namespace nQXVEXOP100 {

template <class tMap> bool fpgaReachable(const tMap* map) {
    const nQXVEXORLP100::tQuentaFPGARegisterAccessor* const accessor = map != nullptr ? map->accessor : nullptr;
    return accessor != nullptr && accessor->disabled == 0 && accessor->window != nullptr;
}

}  // namespace nQXVEXOP100
