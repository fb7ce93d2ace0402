// The configuration of an output DMA transfer, carried for the far side of the broker.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tOutputDMATransferConfig : nSettingsField::tRecord<tOutputDMATransferConfig> {
    std::int32_t outputDMAValue1 = 0;
    std::uint32_t outputDMAValue2 = 0;
    std::int32_t outputDMAValue3 = 1;
    std::uint32_t outputDMAValue4 = 0;
    std::uint32_t outputDMAValue5 = 0;

    static constexpr auto fields() {
        return std::make_tuple(&tOutputDMATransferConfig::outputDMAValue1, &tOutputDMATransferConfig::outputDMAValue2,
                               &tOutputDMATransferConfig::outputDMAValue3, &tOutputDMATransferConfig::outputDMAValue4,
                               &tOutputDMATransferConfig::outputDMAValue5);
    }
};

}  // namespace nQXVEXOR100
