/*
 * Turns a terminal code into one of eight route fields through a table of member pointers and
 * stores the source there.
 */
#include "source/qxkavr/settings/tKDX3CDIOImmedDigConfig.h"

namespace nQXVEXOR100 {

void tKDX3CDIOImmedDigConfig::connect(std::uint32_t terminalCode, std::int32_t source) {
    // Terminal codes 0 to 7 in the order of their routes.
    static constexpr std::int32_t tKDX3CDIOImmedDigConfig::*kRouteOfTerminal[8] = {
        &tKDX3CDIOImmedDigConfig::route7, &tKDX3CDIOImmedDigConfig::route8, &tKDX3CDIOImmedDigConfig::route5,
        &tKDX3CDIOImmedDigConfig::route6, &tKDX3CDIOImmedDigConfig::route3, &tKDX3CDIOImmedDigConfig::route4,
        &tKDX3CDIOImmedDigConfig::route1, &tKDX3CDIOImmedDigConfig::route2,
    };
    // The bound keeps the index inside the table: code 0 writes route7, code 5 writes route4, and
    // code 8 is ignored.
    if (terminalCode < 8) this->*kRouteOfTerminal[terminalCode] = source;
}

}  // namespace nQXVEXOR100
