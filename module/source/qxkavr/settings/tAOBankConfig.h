// The configuration of one analog-output bank.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tAOBankConfig : nSettingsField::tRecord<tAOBankConfig> {
    std::uint32_t bankValue0 = 0;
    std::int32_t updateMode = 0;  // 1: hardware-timed updates; 0 also takes a status-push reference

    static constexpr auto fields() { return std::make_tuple(&tAOBankConfig::bankValue0, &tAOBankConfig::updateMode); }
};

}  // namespace nQXVEXOR100
