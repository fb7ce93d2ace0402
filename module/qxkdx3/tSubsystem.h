// One element of the bus object's per-block vectors for the blocks without a programming helper: the
// block's accessor and its register map. The bus owns both.
#pragma once

#include "qxkdx3/iKDX3BusAccessor.h"

namespace nQXKDX3100 {

template <class tMapType> struct tSubsystem {
    iKDX3BusAccessor* accessor;
    tMapType* map;
};

}  // namespace nQXKDX3100
