// What the output timing-controller supervisor reads of its settings.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tOutputTimingControllerParams : nSettingsField::tRecord<tOutputTimingControllerParams> {
    nQXVEN100::tGeneralIdentifier identifier;
    std::uint32_t paramsValue1 = 0;
    std::uint32_t sampleCountLocked = 0;
    std::uint32_t rejectCommit = 0;
    // Starts with all bits set, unlike the three numbers above, which start at 0.
    std::uint32_t paramsValue4 = 0xFFFFFFFF;

    // Keeps the declaration order, from identifier to paramsValue4. A member without an entry is
    // not reached through this tuple.
    static constexpr auto fields() {
        return std::make_tuple(
            &tOutputTimingControllerParams::identifier, &tOutputTimingControllerParams::paramsValue1,
            &tOutputTimingControllerParams::sampleCountLocked, &tOutputTimingControllerParams::rejectCommit,
            &tOutputTimingControllerParams::paramsValue4);
    }
};

}  // namespace nQXVEXOR100
