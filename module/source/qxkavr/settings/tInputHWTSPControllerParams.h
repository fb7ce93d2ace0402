// What the input hardware-timed single-point supervisor reads of its settings.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tInputHWTSPControllerParams : nSettingsField::tRecord<tInputHWTSPControllerParams> {
    nQXVEN100::tGeneralIdentifier identifier;
    std::uint32_t inputValue1 = 0xFFFFFFFF;
    std::uint32_t inputValue2 = 0xFFFFFFFF;
    std::uint32_t noDoneNotification = 0;

    // The identifier comes first and differs in type from the three numbers after it, so code that
    // walks this list has to handle both kinds. The order matches the declarations; keep the two
    // in step.
    static constexpr auto fields() {
        return std::make_tuple(&tInputHWTSPControllerParams::identifier, &tInputHWTSPControllerParams::inputValue1,
                               &tInputHWTSPControllerParams::inputValue2,
                               &tInputHWTSPControllerParams::noDoneNotification);
    }
};

}  // namespace nQXVEXOR100
