// What the input immediate-transfer supervisor reads of its settings.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tInputImmediateTransferParams : nSettingsField::tRecord<tInputImmediateTransferParams> {
    nQXVEN100::tGeneralIdentifier identifier;
    // Starts at the largest 32-bit value, so an index of 0 can be told apart from one that was
    // left at its default.
    std::uint32_t timingControllerSupervisorIndex = 0xFFFFFFFF;
    // Like the identifier, this text can fail to allocate, which the plain numbers around it
    // cannot.
    tSettingsString<char> factoryClassName;
    std::uint32_t immediateParamsValue4 = 0xFFFFFFFF;
    std::uint32_t ownerEventsOff = 0;
    std::uint32_t immediateParamsValue6 = 0xFFFFFFFF;

    // Mixes an identifier, a string and numbers, in declaration order.
    static constexpr auto fields() {
        return std::make_tuple(
            &tInputImmediateTransferParams::identifier,
            &tInputImmediateTransferParams::timingControllerSupervisorIndex,
            &tInputImmediateTransferParams::factoryClassName, &tInputImmediateTransferParams::immediateParamsValue4,
            &tInputImmediateTransferParams::ownerEventsOff, &tInputImmediateTransferParams::immediateParamsValue6);
    }
};

}  // namespace nQXVEXOR100
