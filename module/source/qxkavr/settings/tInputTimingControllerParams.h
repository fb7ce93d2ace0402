// What the input timing-controller supervisor reads of its settings.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tInputTimingControllerParams : nSettingsField::tRecord<tInputTimingControllerParams> {
    nQXVEN100::tGeneralIdentifier identifier;
    std::uint32_t paramsValue1 = 0;
    std::uint32_t sampleCountLocked = 0;  // non-zero: the sample interval is not reloaded while running
    std::uint32_t rejectCommit = 0;       // non-zero: every commit is refused with -201025
    std::uint32_t startObserverArgument = 0;
    std::uint32_t paramsValue5 = 0xFFFFFFFF;

    static constexpr auto fields() {
        return std::make_tuple(
            &tInputTimingControllerParams::identifier, &tInputTimingControllerParams::paramsValue1,
            &tInputTimingControllerParams::sampleCountLocked, &tInputTimingControllerParams::rejectCommit,
            &tInputTimingControllerParams::startObserverArgument, &tInputTimingControllerParams::paramsValue5);
    }
};

}  // namespace nQXVEXOR100
