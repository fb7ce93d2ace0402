// The routing record of an input timing engine: the source or polarity routed to each of its
// terminals. Never streamed.
#pragma once

#include "source/qxkavr/settings/tRoutingRecord.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tKDX3InputTimingConfig : tRoutingRecord<tKDX3InputTimingConfig> {
    std::int32_t route1 = 0;
    std::int32_t route2 = 0;
    std::int32_t route3 = 0;
    std::int32_t route4 = 0;
    std::int32_t route5 = 0;
    std::int32_t route6 = 0;
    std::int32_t route7 = 0;
    std::int32_t route8 = 0;
    std::int32_t route9 = 0;
    std::int32_t route10 = 0;
    std::int32_t route11 = 0;
    std::int32_t route12 = 0;
    std::int32_t route13 = 0;
    std::int32_t route14 = 0;

    // Stores the source into the route of the terminal code; codes 13, 14 and above 15 change nothing.
    void connect(std::uint32_t terminalCode, std::int32_t source);
    // Direct word access, route k at index k - 1 (0 to 13).
    std::int32_t* routeWord(std::uint32_t index);

    static constexpr auto fields() {
        return std::make_tuple(
            &tKDX3InputTimingConfig::route1, &tKDX3InputTimingConfig::route2, &tKDX3InputTimingConfig::route3,
            &tKDX3InputTimingConfig::route4, &tKDX3InputTimingConfig::route5, &tKDX3InputTimingConfig::route6,
            &tKDX3InputTimingConfig::route7, &tKDX3InputTimingConfig::route8, &tKDX3InputTimingConfig::route9,
            &tKDX3InputTimingConfig::route10, &tKDX3InputTimingConfig::route11, &tKDX3InputTimingConfig::route12,
            &tKDX3InputTimingConfig::route13, &tKDX3InputTimingConfig::route14);
    }
};

}  // namespace nQXVEXOR100
