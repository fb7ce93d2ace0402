// What the output FIFO transfer supervisor reads of its settings (no identifier).
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tOutputFIFOTransferParams : nSettingsField::tRecord<tOutputFIFOTransferParams> {
    std::uint32_t timingControllerSupervisorIndex = 0xFFFFFFFF;
    std::uint32_t fifoParamsValue2 = 0xFFFFFFFF;

    static constexpr auto fields() {
        return std::make_tuple(&tOutputFIFOTransferParams::timingControllerSupervisorIndex,
                               &tOutputFIFOTransferParams::fifoParamsValue2);
    }
};

}  // namespace nQXVEXOR100
