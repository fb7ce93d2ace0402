// The one record of the memory-mapped analog-output settings, carried for the user-mode side.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <cstdint>
#include <tuple>

namespace nQXVEXOR100 {

struct tAORefactorMemoryMappedConfig : nSettingsField::tRecord<tAORefactorMemoryMappedConfig> {
    // This value and the next start with all bits set and the other numbers at zero, so a
    // zero-filled record differs from a default one.
    std::uint32_t mappedValue0 = 0xFFFFFFFF;
    std::uint32_t mappedValue1 = 0xFFFFFFFF;
    std::uint16_t mappedValue2 = 0;
    std::uint32_t mappedValue3 = 0;
    tRecordVector<std::uint32_t> mappedWords;
    std::uint32_t mappedValue4 = 0;

    // Hands out member pointers rather than values, so one list serves each instance. A new member
    // has to be added here as well, or code that walks the list passes over it.
    static constexpr auto fields() {
        return std::make_tuple(
            &tAORefactorMemoryMappedConfig::mappedValue0, &tAORefactorMemoryMappedConfig::mappedValue1,
            &tAORefactorMemoryMappedConfig::mappedValue2, &tAORefactorMemoryMappedConfig::mappedValue3,
            &tAORefactorMemoryMappedConfig::mappedWords, &tAORefactorMemoryMappedConfig::mappedValue4);
    }
};

}  // namespace nQXVEXOR100
