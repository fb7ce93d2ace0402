// The one merge rule every status kind of the module follows.
#pragma once

#include <cstdint>

namespace nQXQuarl000 {

// Component name every report of the module carries.
inline constexpr const char kComponentName[] = "qxvexork";

// Whether a new code replaces the existing one: 0 never does; the first error stays; success takes
// any code; a warning gives way only to an error.
constexpr bool mayStoreCode(std::int64_t existing, std::int64_t incoming) {
    if (incoming == 0 || existing < 0) return false;
    return existing == 0 || incoming < 0;
}

}  // namespace nQXQuarl000
