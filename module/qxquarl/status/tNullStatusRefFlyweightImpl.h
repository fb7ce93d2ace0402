// The table of a handle with no target: reports go nowhere.
#pragma once

#include "qxquarl/status/tNullStatusConstRefFlyweightImpl.h"
#include "qxquarl/status/tStatusOperations.h"

namespace nQXQuarl000::nInternal {

class tNullStatusRefFlyweightImpl : public tNullStatusConstRefFlyweightImpl {
public:
    static bool setCode(void*, std::int32_t, const char*, const char*, std::uint32_t) { return false; }
    static void clear(void*) {}
};

// The table a handle with no target binds.
constexpr const tStatusOperations* nullOperations() { return &kStatusOperations<tNullStatusRefFlyweightImpl>; }

}  // namespace nQXQuarl000::nInternal
