// How change detection on the digital port and PFI lines works; the primitive keeps its own copy.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tKDX3ChangeDetectionConfig : nSettingsField::tRecord<tKDX3ChangeDetectionConfig> {
    std::uint32_t useInterrupts = 0;  // non-zero: interrupt handlers at commit
    std::int32_t waitMode = 0;        // 0 event, 1 poll, 2 poll and yield, 3 poll and sleep
    std::uint32_t pollInterval = 0;   // sleep between polls of wait mode 3
    std::uint32_t risingEdgeLines = 0;
    std::uint32_t fallingEdgeLines = 0;
    std::uint16_t pfiRisingEdgeLines = 0;
    std::uint16_t pfiFallingEdgeLines = 0;
    std::uint32_t changeSampleSize = 0;  // bytes between samples in the caller's buffer
    std::uint32_t stopAfterLimit = 0;    // non-zero: the acquisition ends at sampleLimit
    std::uint64_t sampleLimit = 0;

    static constexpr auto fields() {
        return std::make_tuple(
            &tKDX3ChangeDetectionConfig::useInterrupts, &tKDX3ChangeDetectionConfig::waitMode,
            &tKDX3ChangeDetectionConfig::pollInterval, &tKDX3ChangeDetectionConfig::risingEdgeLines,
            &tKDX3ChangeDetectionConfig::fallingEdgeLines, &tKDX3ChangeDetectionConfig::pfiRisingEdgeLines,
            &tKDX3ChangeDetectionConfig::pfiFallingEdgeLines, &tKDX3ChangeDetectionConfig::changeSampleSize,
            &tKDX3ChangeDetectionConfig::stopAfterLimit, &tKDX3ChangeDetectionConfig::sampleLimit);
    }
};

}  // namespace nQXVEXOR100
