// The configuration of an input timing engine; the primitive keeps its own copy.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"
#include "source/qxkavr/settings/tInputTimingControllerNestedConfig.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

// Most members start at zero. The exceptions are si2Use and alternateStartMode at 1,
// schedulerSupervisorIndex with all bits set, and the sample width inside fifoConfig, so clearing
// the record to zero is not the same as resetting it.
struct tInputTimingControllerConfig : nSettingsField::tRecord<tInputTimingControllerConfig> {
    std::int32_t dividerMode = 0;
    std::int32_t spareModeFlag = 0;
    std::uint32_t dividerCount = 0;
    std::uint32_t si2FirstCount = 0;
    std::uint32_t si2ReloadCount = 0;
    std::uint32_t si2Use = 1;
    std::int32_t mode2Bit24 = 0;
    // Holds 32 bits, while the immediate-transfer configuration has a 64-bit member of the same
    // name. Assigning that one to this would drop the upper half: 0x100000005 would become 5.
    std::uint32_t scanCount = 0;
    std::int32_t scanMode = 0;
    std::uint32_t secondScanCount = 0;
    std::uint32_t mode2Option = 0;
    std::uint32_t siFirstCount = 0;
    std::uint32_t siReloadCount = 0;
    std::uint32_t alternateStartMode = 1;  // non-zero: direct start
    std::int32_t startKind = 0;
    std::uint32_t stopCountBase = 0;
    std::uint32_t clockObserver = 0;
    std::uint32_t routeCopy = 0;
    // Forms a single entry in fields() although it is a record with a list of its own, so code
    // that walks the outer list has to descend into it.
    tInputTimingControllerNestedConfig fifoConfig;        // the FIFO's data format
    std::uint32_t schedulerLinkMode = 0;                  // observer role
    // Zero is not the empty value here: a zeroed index would name supervisor 0 instead of no link.
    std::uint32_t schedulerSupervisorIndex = 0xFFFFFFFF;  // 0xFFFFFFFF: no link
    std::uint32_t schedulerObserverKind = 0;
    std::uint32_t solvanderStartMode = 0;

    // Neighbouring members often share a type, so a swapped pair still compiles. Position 3,
    // counted from 0, is si2FirstCount and position 4 is si2ReloadCount; exchanging them would
    // silently exchange their values for code that goes by position.
    static constexpr auto fields() {
        return std::make_tuple(
            &tInputTimingControllerConfig::dividerMode, &tInputTimingControllerConfig::spareModeFlag,
            &tInputTimingControllerConfig::dividerCount, &tInputTimingControllerConfig::si2FirstCount,
            &tInputTimingControllerConfig::si2ReloadCount, &tInputTimingControllerConfig::si2Use,
            &tInputTimingControllerConfig::mode2Bit24, &tInputTimingControllerConfig::scanCount,
            &tInputTimingControllerConfig::scanMode, &tInputTimingControllerConfig::secondScanCount,
            &tInputTimingControllerConfig::mode2Option, &tInputTimingControllerConfig::siFirstCount,
            &tInputTimingControllerConfig::siReloadCount, &tInputTimingControllerConfig::alternateStartMode,
            &tInputTimingControllerConfig::startKind, &tInputTimingControllerConfig::stopCountBase,
            &tInputTimingControllerConfig::clockObserver, &tInputTimingControllerConfig::routeCopy,
            &tInputTimingControllerConfig::fifoConfig, &tInputTimingControllerConfig::schedulerLinkMode,
            &tInputTimingControllerConfig::schedulerSupervisorIndex,
            &tInputTimingControllerConfig::schedulerObserverKind, &tInputTimingControllerConfig::solvanderStartMode);
    }
};

}  // namespace nQXVEXOR100
