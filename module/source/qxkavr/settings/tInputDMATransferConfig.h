// The configuration of an input DMA transfer, carried for the far side of the broker.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tInputDMATransferConfig : nSettingsField::tRecord<tInputDMATransferConfig> {
    std::int32_t inputDMAValue1 = 2;
    std::uint32_t inputDMAValue2 = 0;

    static constexpr auto fields() {
        return std::make_tuple(&tInputDMATransferConfig::inputDMAValue1, &tInputDMATransferConfig::inputDMAValue2);
    }
};

}  // namespace nQXVEXOR100
