// The parameters of an input DMA transfer, carried for the far side of the broker.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tInputDMATransferParams : nSettingsField::tRecord<tInputDMATransferParams> {
    std::uint32_t inputDMAParamsValue1 = 0xFFFFFFFF;
    std::uint32_t inputDMAParamsValue2 = 0xFFFFFFFF;
    nQXVEN100::tGeneralIdentifier identifier;
    std::uint32_t inputDMAParamsValue4 = 0xFFFFFFFF;

    static constexpr auto fields() {
        return std::make_tuple(&tInputDMATransferParams::inputDMAParamsValue1,
                               &tInputDMATransferParams::inputDMAParamsValue2, &tInputDMATransferParams::identifier,
                               &tInputDMATransferParams::inputDMAParamsValue4);
    }
};

}  // namespace nQXVEXOR100
