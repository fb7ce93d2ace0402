// The configuration of a software-timed input transfer; the primitive keeps its own copy.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

// The defaults describe no usable transfer yet: samplesPerScan, sampleWidth and scanCount are all
// zero, while waitStrategy starts at 1, polling.
struct tInputImmediateTransferConfig : nSettingsField::tRecord<tInputImmediateTransferConfig> {
    std::int32_t waitStrategy = 1;  // 0 event, 1 poll, 2 poll and yield
    std::uint32_t samplesPerScan = 0;
    std::uint32_t sampleWidth = 0;
    std::uint32_t finite = 0;
    // Holds 64 bits, so counts above 4294967295 fit; narrowing it to 32 bits would turn 4294967296
    // into 0.
    std::uint64_t scanCount = 0;
    std::uint32_t hardwareTimed = 0;
    nSettingsField::tFixedPoint sampleInterval;
    std::uint32_t immediateValue8 = 1;
    std::uint32_t pacing = 0;
    std::uint32_t pacingInterval = 0;

    // sampleInterval is a fixed-point value among plain integers, so its entry has a different
    // member type and code walking the list must accept it.
    static constexpr auto fields() {
        return std::make_tuple(
            &tInputImmediateTransferConfig::waitStrategy, &tInputImmediateTransferConfig::samplesPerScan,
            &tInputImmediateTransferConfig::sampleWidth, &tInputImmediateTransferConfig::finite,
            &tInputImmediateTransferConfig::scanCount, &tInputImmediateTransferConfig::hardwareTimed,
            &tInputImmediateTransferConfig::sampleInterval, &tInputImmediateTransferConfig::immediateValue8,
            &tInputImmediateTransferConfig::pacing, &tInputImmediateTransferConfig::pacingInterval);
    }
};

}  // namespace nQXVEXOR100
