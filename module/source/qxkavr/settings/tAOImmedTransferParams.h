// What the analog-output immediate-transfer supervisor reads of its settings.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tAOImmedTransferParams : nSettingsField::tRecord<tAOImmedTransferParams> {
    std::uint32_t dacSupervisorKey = 0xFFFFFFFF;
    std::uint32_t transferValue1 = 0xFFFFFFFF;
    tSettingsString<char> factoryClassName;  // broker class of the transfer-primitive factory
    std::uint32_t noDoneNotification = 0;
    std::uint32_t transferValue2 = 0xFFFFFFFF;
    std::uint32_t bankSupervisorKey = 0xFFFFFFFF;  // 0xFFFFFFFF: no bank

    static constexpr auto fields() {
        return std::make_tuple(&tAOImmedTransferParams::dacSupervisorKey, &tAOImmedTransferParams::transferValue1,
                               &tAOImmedTransferParams::factoryClassName, &tAOImmedTransferParams::noDoneNotification,
                               &tAOImmedTransferParams::transferValue2, &tAOImmedTransferParams::bankSupervisorKey);
    }
};

}  // namespace nQXVEXOR100
