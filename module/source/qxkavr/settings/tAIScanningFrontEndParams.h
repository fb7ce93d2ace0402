// What the analog-input front-end supervisor itself reads of its settings.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tAIScanningFrontEndParams : nSettingsField::tRecord<tAIScanningFrontEndParams> {
    nQXVEN100::tGeneralIdentifier frontEndIdentifier;  // the front-end resource to reserve
    std::uint32_t actionsRequired = 0;  // the flag of the commit, arm, disarm and uncommit requirements
    std::uint32_t paramsValue2 = 1;
    std::uint32_t paramsValue3 = 0xFFFFFFFF;

    static constexpr auto fields() {
        return std::make_tuple(&tAIScanningFrontEndParams::frontEndIdentifier,
                               &tAIScanningFrontEndParams::actionsRequired, &tAIScanningFrontEndParams::paramsValue2,
                               &tAIScanningFrontEndParams::paramsValue3);
    }
};

}  // namespace nQXVEXOR100
