// The data-format record of an input timing controller, handed by address to its FIFO primitive.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tInputTimingControllerNestedConfig : nSettingsField::tRecord<tInputTimingControllerNestedConfig> {
    std::int32_t fifoMode = 0;
    // With the default of 4, 1000 samples take 4000 bytes; with 2 they take 2000.
    std::uint32_t sampleWidth = 4;  // bytes per sample: 2 or 4
    std::uint32_t fifoValue3 = 0;
    std::uint32_t quenta16BitRequest = 0;
    std::uint32_t quenta32BitRequest = 0;
    std::uint32_t fifoValue6 = 0;
    std::uint32_t fifoValue7 = 0;
    // The seven 32-bit members before it take 28 bytes, which is not a multiple of eight, so
    // padding may sit in front of it. Copy or compare records through their fields, not as raw
    // bytes.
    std::uint64_t fifoValue8 = 0;
    std::uint32_t fifoValue9 = 0;

    // Follows the declaration order, with the 64-bit fifoValue8 next to last among 32-bit entries.
    static constexpr auto fields() {
        return std::make_tuple(
            &tInputTimingControllerNestedConfig::fifoMode, &tInputTimingControllerNestedConfig::sampleWidth,
            &tInputTimingControllerNestedConfig::fifoValue3, &tInputTimingControllerNestedConfig::quenta16BitRequest,
            &tInputTimingControllerNestedConfig::quenta32BitRequest, &tInputTimingControllerNestedConfig::fifoValue6,
            &tInputTimingControllerNestedConfig::fifoValue7, &tInputTimingControllerNestedConfig::fifoValue8,
            &tInputTimingControllerNestedConfig::fifoValue9);
    }
};

}  // namespace nQXVEXOR100
