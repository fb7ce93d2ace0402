// The configuration of an output timing engine; the primitive keeps its own copy.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

// The defaults are not all zero, so clearing the record is not the same as constructing it:
// triggerFlag, outputValue7, mode1Bit16Select, fifoStartMode and fifoStartWait start at 1,
// firstUpdateInterval at 2, and schedulerSupervisorIndex at 0xFFFFFFFF.
struct tOutputTimingControllerConfig : nSettingsField::tRecord<tOutputTimingControllerConfig> {
    std::uint32_t updateInterval = 0;
    std::uint32_t updateCount = 0;
    std::uint32_t secondUpdateCount = 0;
    std::uint32_t bufferCount = 0;
    std::int32_t updateSourceKind = 0;
    std::int32_t triggerFlag = 1;
    std::int32_t outputValue7 = 1;
    std::int32_t outputValue8 = 0;
    std::int32_t mode1Bit16Select = 1;
    std::int32_t outputValue10 = 0;
    std::uint32_t firstUpdateInterval = 2;
    std::int32_t mode2Bit19 = 0;
    std::int32_t mode2Bit20 = 0;
    std::int32_t mode2Bit21 = 0;
    std::uint32_t fifoStartMode = 1;
    std::uint32_t fifoInterruptHold = 0;
    std::int32_t fifoMode = 0;
    std::uint32_t fifoModeFlag = 0;
    // The one member that owns storage. A copy that cannot get room leaves the list empty and sets
    // its allocationFailed flag, so an empty list alone does not prove that no channels were
    // given; check the flag after copying.
    tRecordVector<std::uint32_t> channelOrder;  // analog output: the channel order
    std::uint32_t fifoStartWait = 1;
    std::uint32_t outputValue21 = 0;
    std::uint32_t outputValue22 = 0;
    std::uint32_t outputValue23 = 0;
    // The only 64-bit number in the record; the other plain values are 32 bits wide, so it must
    // not be passed through a 32-bit variable.
    std::uint64_t outputValue24 = 0;
    std::uint32_t outputValue25 = 0;
    std::int32_t mode2Bits7to8 = 0;
    std::uint32_t clockObserver = 0;
    std::uint32_t outputValue28 = 0;
    std::uint32_t outputValue29 = 0;
    std::uint32_t outputValue30 = 0;
    std::uint32_t schedulerSupervisorIndex = 0xFFFFFFFF;  // 0xFFFFFFFF: no link

    // Returns pointers to members, not values, so one constant tuple serves every instance. The
    // entries follow the declaration order, with channelOrder between fifoModeFlag and
    // fifoStartWait. Add a new field at the same place in both lists, since a field missing here
    // is invisible to code that walks the record through the tuple.
    static constexpr auto fields() {
        return std::make_tuple(
            &tOutputTimingControllerConfig::updateInterval, &tOutputTimingControllerConfig::updateCount,
            &tOutputTimingControllerConfig::secondUpdateCount, &tOutputTimingControllerConfig::bufferCount,
            &tOutputTimingControllerConfig::updateSourceKind, &tOutputTimingControllerConfig::triggerFlag,
            &tOutputTimingControllerConfig::outputValue7, &tOutputTimingControllerConfig::outputValue8,
            &tOutputTimingControllerConfig::mode1Bit16Select, &tOutputTimingControllerConfig::outputValue10,
            &tOutputTimingControllerConfig::firstUpdateInterval, &tOutputTimingControllerConfig::mode2Bit19,
            &tOutputTimingControllerConfig::mode2Bit20, &tOutputTimingControllerConfig::mode2Bit21,
            &tOutputTimingControllerConfig::fifoStartMode, &tOutputTimingControllerConfig::fifoInterruptHold,
            &tOutputTimingControllerConfig::fifoMode, &tOutputTimingControllerConfig::fifoModeFlag,
            &tOutputTimingControllerConfig::channelOrder, &tOutputTimingControllerConfig::fifoStartWait,
            &tOutputTimingControllerConfig::outputValue21, &tOutputTimingControllerConfig::outputValue22,
            &tOutputTimingControllerConfig::outputValue23, &tOutputTimingControllerConfig::outputValue24,
            &tOutputTimingControllerConfig::outputValue25, &tOutputTimingControllerConfig::mode2Bits7to8,
            &tOutputTimingControllerConfig::clockObserver, &tOutputTimingControllerConfig::outputValue28,
            &tOutputTimingControllerConfig::outputValue29, &tOutputTimingControllerConfig::outputValue30,
            &tOutputTimingControllerConfig::schedulerSupervisorIndex);
    }
};

}  // namespace nQXVEXOR100
