// Capabilities of a model's digital multimeter function: the keys it takes and its ranges, each
// range with a flag. Constant catalog data; the lookups are not called by the system.
#pragma once

#include "qxquarl/status/tStatusRef.h"
#include "source/qxkavrlp/tPhysicalValue.h"

#include <cstdint>

namespace nQXVEXORLP100 {

struct tDMMCaps {
    struct tRange {
        const tInterval* range;
        std::uint32_t flag;
    };

    const std::int32_t* const* keys;  // null-terminated list of keys, or null
    const tRange* const* ranges;      // null-terminated list of ranges, or null

    // Report lines of "source/qxkavrlp/tDMMCaps".
    static constexpr std::uint32_t kLineNoKeys = 29;
    static constexpr std::uint32_t kLineNoRange = 44;
    static constexpr std::uint32_t kLineRangeAbsent = 58;

    // Whether the key is in the list; a record without a list reports -50150. False on an error status.
    bool hasKey(std::int32_t key, const nQXQuarl000::tStatusRef& status) const;
    // The entry whose range equals *range (tInterval equality) and whose flag equals flag. A null
    // range reports -223749; none -50150. Null on an error status.
    const tRange* findRange(const tInterval* range, std::uint32_t flag, const nQXQuarl000::tStatusRef& status) const;
};

}  // namespace nQXVEXORLP100
