// The configuration of an output hardware-timed single-point controller; the primitive keeps its
// own copy.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tOutputHWTSPControllerConfig : nSettingsField::tRecord<tOutputHWTSPControllerConfig> {
    std::uint32_t outputValue0 = 4;
    std::uint32_t lateCheckStart = 100;
    std::uint32_t lateAsWarning = 0;
    std::int32_t outputValue3 = 1;
    std::int32_t updateWaitMode = 1;
    tRecordVector<std::uint32_t> channelOrder;  // the output channels of one update

    static constexpr auto fields() {
        return std::make_tuple(
            &tOutputHWTSPControllerConfig::outputValue0, &tOutputHWTSPControllerConfig::lateCheckStart,
            &tOutputHWTSPControllerConfig::lateAsWarning, &tOutputHWTSPControllerConfig::outputValue3,
            &tOutputHWTSPControllerConfig::updateWaitMode, &tOutputHWTSPControllerConfig::channelOrder);
    }
};

}  // namespace nQXVEXOR100
