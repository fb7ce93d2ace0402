// What the change-detection supervisors read of their settings.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

// Each index or value here that is not the identifier starts with all bits set, so a default
// record carries no scheduler link.
struct tKDX3ChangeDetectionParams : nSettingsField::tRecord<tKDX3ChangeDetectionParams> {
    nQXVEN100::tGeneralIdentifier identifier;             // the change-detection primitive to reserve
    std::uint32_t schedulerSupervisorIndex = 0xFFFFFFFF;  // 0xFFFFFFFF: no link
    std::uint32_t readableSupervisorIndex = 0xFFFFFFFF;
    std::uint32_t paramsValue3 = 0xFFFFFFFF;
    std::uint32_t paramsValue4 = 0xFFFFFFFF;

    // Lists the members in declaration order. Code that walks the record through this tuple does
    // not see a member left out of it, so a new field needs an entry here as well.
    static constexpr auto fields() {
        return std::make_tuple(&tKDX3ChangeDetectionParams::identifier,
                               &tKDX3ChangeDetectionParams::schedulerSupervisorIndex,
                               &tKDX3ChangeDetectionParams::readableSupervisorIndex,
                               &tKDX3ChangeDetectionParams::paramsValue3, &tKDX3ChangeDetectionParams::paramsValue4);
    }
};

}  // namespace nQXVEXOR100
