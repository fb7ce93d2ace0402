// The static-initialiser list: every module-wide object and broker-class registration is built by
// one of these functions at load. Entries are added in staticInitialiserList.h, one line each.
#pragma once

#include <cstddef>

using tInitialiser = void (*)();

// Slot 0 and the last slot are null markers; the initialisers stand between them in list order.
extern const tInitialiser kStaticInitialiserList[];
extern const std::size_t kStaticInitialiserSlots;
