// The configuration of a software write into an output data FIFO.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tOutputFIFOTransferConfig : nSettingsField::tRecord<tOutputFIFOTransferConfig> {
    std::uint32_t writeSize = 0;
    std::uint32_t sampleSize = 0;
    std::uint32_t finite = 0;
    std::uint64_t sampleCount = 0;

    static constexpr auto fields() {
        return std::make_tuple(&tOutputFIFOTransferConfig::writeSize, &tOutputFIFOTransferConfig::sampleSize,
                               &tOutputFIFOTransferConfig::finite, &tOutputFIFOTransferConfig::sampleCount);
    }
};

}  // namespace nQXVEXOR100
