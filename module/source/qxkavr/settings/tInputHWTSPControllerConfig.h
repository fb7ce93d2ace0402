// The configuration of an input hardware-timed single-point controller; the primitive keeps its
// own copy.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tInputHWTSPControllerConfig : nSettingsField::tRecord<tInputHWTSPControllerConfig> {
    std::uint32_t rawSampleSize = 4;  // bytes per value in a ring record
    std::uint32_t sampleSize = 2;     // bytes per value in the caller's buffer
    std::uint32_t samplesPerPoint = 1;
    std::uint32_t lateCheckStart = 100;  // reads after start that never report late
    std::uint32_t checkLateSamples = 0;
    std::uint32_t lateAsWarning = 0;
    std::int32_t dmaWaitMode = 1;
    std::int32_t sampleWaitMode = 1;
    nSettingsField::tFixedPoint samplePeriod;  // in system-time units
    std::uint32_t sampleCounterMode = 0;       // non-zero: a repeated sample is reported

    static constexpr auto fields() {
        return std::make_tuple(
            &tInputHWTSPControllerConfig::rawSampleSize, &tInputHWTSPControllerConfig::sampleSize,
            &tInputHWTSPControllerConfig::samplesPerPoint, &tInputHWTSPControllerConfig::lateCheckStart,
            &tInputHWTSPControllerConfig::checkLateSamples, &tInputHWTSPControllerConfig::lateAsWarning,
            &tInputHWTSPControllerConfig::dmaWaitMode, &tInputHWTSPControllerConfig::sampleWaitMode,
            &tInputHWTSPControllerConfig::samplePeriod, &tInputHWTSPControllerConfig::sampleCounterMode);
    }
};

}  // namespace nQXVEXOR100
