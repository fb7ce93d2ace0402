// The parameters of an output DMA transfer, carried for the far side of the broker.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tOutputDMATransferParams : nSettingsField::tRecord<tOutputDMATransferParams> {
    std::uint32_t outputDMAParamsValue1 = 0xFFFFFFFF;
    std::uint32_t outputDMAParamsValue2 = 0xFFFFFFFF;
    std::uint32_t outputDMAParamsValue3 = 0xFFFFFFFF;
    nQXVEN100::tGeneralIdentifier identifier;
    std::uint32_t outputDMAParamsValue5 = 0xFFFFFFFF;

    static constexpr auto fields() {
        return std::make_tuple(
            &tOutputDMATransferParams::outputDMAParamsValue1, &tOutputDMATransferParams::outputDMAParamsValue2,
            &tOutputDMATransferParams::outputDMAParamsValue3, &tOutputDMATransferParams::identifier,
            &tOutputDMATransferParams::outputDMAParamsValue5);
    }
};

}  // namespace nQXVEXOR100
