// The routing record of an output routable: the source connected to each of eight routing
// terminals.
#pragma once

#include "source/qxkavr/settings/tRoutingRecord.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tKDX3CDIOImmedDigConfig : tRoutingRecord<tKDX3CDIOImmedDigConfig> {
    std::int32_t route1 = 0;
    std::int32_t route2 = 0;
    std::int32_t route3 = 0;
    std::int32_t route4 = 0;
    std::int32_t route5 = 0;
    std::int32_t route6 = 0;
    std::int32_t route7 = 0;
    std::int32_t route8 = 0;

    // Stores the source into the route of terminal codes 0 to 7; other codes change nothing.
    void connect(std::uint32_t terminalCode, std::int32_t source);

    static constexpr auto fields() {
        return std::make_tuple(&tKDX3CDIOImmedDigConfig::route1, &tKDX3CDIOImmedDigConfig::route2,
                               &tKDX3CDIOImmedDigConfig::route3, &tKDX3CDIOImmedDigConfig::route4,
                               &tKDX3CDIOImmedDigConfig::route5, &tKDX3CDIOImmedDigConfig::route6,
                               &tKDX3CDIOImmedDigConfig::route7, &tKDX3CDIOImmedDigConfig::route8);
    }
};

}  // namespace nQXVEXOR100
