// Converter capabilities of an analog input: a list of converter entries {key, value}, with lookups
// by key, by position and by value, and the fixed translation between converter type numbers and
// their codes. Constant catalog data; the lookups are not called by the system. Every lookup returns
// at once (null or 0) on an error status.
#pragma once

#include "qxquarl/status/tStatusRef.h"

#include <cstdint>

namespace nQXVEXORLP100 {

struct tAI_ADCCaps {
    struct tEntry {
        std::int32_t key;
        std::uint32_t value;
    };

    const tEntry* const* entries;  // null-terminated list, or null

    // Report lines of "source/qxkavrlp/tAI_ADCCaps".
    static constexpr std::uint32_t kLineNoKey = 38;
    static constexpr std::uint32_t kLineNoPosition = 52;
    static constexpr std::uint32_t kLineNoNth = 66;
    static constexpr std::uint32_t kLineNoSmallest = 81;
    static constexpr std::uint32_t kLineNoLargest = 97;
    static constexpr std::uint32_t kLineNoneNotAbove = 114;
    static constexpr std::uint32_t kLineNoType = 131;
    static constexpr std::uint32_t kLineNoCode = 146;

    // Every miss below reports -223749 and answers null (or 0).
    // The first entry with the key.
    const tEntry* findByKey(std::int32_t key, const nQXQuarl000::tStatusRef& status) const;
    // The 1-based position of the entry in the list.
    std::uint32_t positionOf(const tEntry* entry, const nQXQuarl000::tStatusRef& status) const;
    // The n-th entry, counting from 1.
    const tEntry* nth(std::uint32_t n, const nQXQuarl000::tStatusRef& status) const;
    // The first entry of the smallest, of the largest value, and of the largest value not above limit.
    const tEntry* smallest(const nQXQuarl000::tStatusRef& status) const;
    const tEntry* largest(const nQXQuarl000::tStatusRef& status) const;
    const tEntry* largestNotAbove(std::uint32_t limit, const nQXQuarl000::tStatusRef& status) const;

    // Converter type numbers 1 to 4 and their codes 14713, 14714, 14712, 10195, both ways; any other
    // value reports -223744 and answers 0.
    static std::uint32_t codeOfType(std::uint32_t type, const nQXQuarl000::tStatusRef& status);
    static std::uint32_t typeOfCode(std::uint32_t code, const nQXQuarl000::tStatusRef& status);
};

}  // namespace nQXVEXORLP100
