// What the output hardware-timed single-point supervisor reads of its settings.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tOutputHWTSPControllerParams : nSettingsField::tRecord<tOutputHWTSPControllerParams> {
    nQXVEN100::tGeneralIdentifier identifier;
    std::uint32_t outputParam1 = 0xFFFFFFFF;
    std::uint32_t outputParam2 = 0xFFFFFFFF;
    std::uint32_t outputParam3 = 0xFFFFFFFF;
    // A default record holds 0 here, while the three values above start at 0xFFFFFFFF; filling the
    // whole record with one byte pattern would not reproduce the defaults.
    std::uint32_t noDoneNotification = 0;

    // The tuple follows the declaration order, identifier first. A new member has to be added here
    // to be reached through it.
    static constexpr auto fields() {
        return std::make_tuple(&tOutputHWTSPControllerParams::identifier, &tOutputHWTSPControllerParams::outputParam1,
                               &tOutputHWTSPControllerParams::outputParam2,
                               &tOutputHWTSPControllerParams::outputParam3,
                               &tOutputHWTSPControllerParams::noDoneNotification);
    }
};

}  // namespace nQXVEXOR100
