// The terminals of an output timing engine as settings values (the translators turn them into field
// codes at the next commit): trigger-select 0, start, update interval and update, each a source and its
// polarity.
#pragma once

#include <cstdint>

namespace nQXVEXOP100 {

struct tOutputTimingControllerTerminals {
    std::uint32_t triggerSelect0Source = 0;
    std::uint32_t triggerSelect0Polarity = 0;
    std::uint32_t startSource = 0;
    std::uint32_t startPolarity = 0;
    std::uint32_t uiSource = 0;
    std::uint32_t uiPolarity = 0;
    std::uint32_t updateSource = 0;
    std::uint32_t updatePolarity = 0;
};

}  // namespace nQXVEXOP100
