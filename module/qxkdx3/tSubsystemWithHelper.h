// One element of the bus object's per-block vectors for the blocks that come with a programming
// helper: the block's accessor, its register map and the helper. The bus owns all three.
#pragma once

#include "qxkdx3/iKDX3BusAccessor.h"

namespace nQXKDX3100 {

template <class tMapType, class tHelperType> struct tSubsystemWithHelper {
    iKDX3BusAccessor* accessor;
    tMapType* map;
    tHelperType* helper;
};

}  // namespace nQXKDX3100
