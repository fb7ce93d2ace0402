// The channel list of an analog-input scanning front end: the channels in scan order and four
// values for the whole list.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"
#include "source/qxkavr/settings/tAIScanningFrontEndConfig.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tAIScanningFrontEndConfigList : nSettingsField::tRecord<tAIScanningFrontEndConfigList> {
    tRecordVector<nQXVEXOP100::tAIScanningFrontEndConfig> entries;  // the channels in scan order
    std::int32_t listValue1 = 0;
    std::uint32_t settlingTime = 0;  // units of time-unit code 1 a front end waits after loading the list
    std::uint32_t listValue3 = 0;
    std::uint32_t extraChannel = 0;  // non-zero: the lowest unlisted channel is appended

    static constexpr auto fields() {
        return std::make_tuple(&tAIScanningFrontEndConfigList::entries, &tAIScanningFrontEndConfigList::listValue1,
                               &tAIScanningFrontEndConfigList::settlingTime,
                               &tAIScanningFrontEndConfigList::listValue3,
                               &tAIScanningFrontEndConfigList::extraChannel);
    }
};

}  // namespace nQXVEXOR100
