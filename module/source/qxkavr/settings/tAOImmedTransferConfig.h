// The configuration of a software-timed analog-output transfer; each transfer primitive keeps its
// own copy.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tAOImmedTransferConfig : nSettingsField::tRecord<tAOImmedTransferConfig> {
    std::uint32_t valueStride = 0;  // bytes between the values of consecutive DACs in the caller's buffer
    std::uint32_t updateAfterWrite = 0;
    std::uint32_t updateSuppressed = 0;
    std::uint16_t bankMask = 0;  // banks strobed after each update

    static constexpr auto fields() {
        return std::make_tuple(&tAOImmedTransferConfig::valueStride, &tAOImmedTransferConfig::updateAfterWrite,
                               &tAOImmedTransferConfig::updateSuppressed, &tAOImmedTransferConfig::bankMask);
    }
};

}  // namespace nQXVEXOR100
