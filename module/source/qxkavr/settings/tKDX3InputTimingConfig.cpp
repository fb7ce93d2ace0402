#include "source/qxkavr/settings/tKDX3InputTimingConfig.h"

namespace nQXVEXOR100 {

void tKDX3InputTimingConfig::connect(std::uint32_t terminalCode, std::int32_t source) {
    // The route (1 to 14) that each terminal code 0 to 15 writes; 0 where a code writes nothing.
    static constexpr std::uint8_t kRouteOfTerminal[16] = {12, 13, 10, 11, 1, 2, 5, 6, 3, 4, 7, 8, 9, 0, 0, 14};
    if (terminalCode >= 16 || kRouteOfTerminal[terminalCode] == 0) return;
    *routeWord(kRouteOfTerminal[terminalCode] - 1u) = source;
}

std::int32_t* tKDX3InputTimingConfig::routeWord(std::uint32_t index) {
    std::int32_t* const routes[14] = {&route1, &route2, &route3,  &route4,  &route5,  &route6,  &route7,
                                      &route8, &route9, &route10, &route11, &route12, &route13, &route14};
    return index < 14 ? routes[index] : nullptr;
}

}  // namespace nQXVEXOR100
