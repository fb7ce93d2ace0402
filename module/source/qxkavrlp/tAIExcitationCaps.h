// Excitation capabilities of an analog input: the excitation sources a model offers, each a kind
// and a physical value. Constant catalog data; the lookups are not called by the system.
#pragma once

#include "qxquarl/status/tStatusRef.h"
#include "source/qxkavrlp/tPhysicalValue.h"

#include <cstdint>

namespace nQXVEXORLP100 {

struct tAIExcitationCaps {
    struct tEntry {
        std::uint32_t kind;
        tPhysicalValue value;
    };

    const tEntry* const* entries;  // null-terminated list, or null

    // Report lines of "source/qxkavrlp/tAIExcitationCaps".
    static constexpr std::uint32_t kLineNoEntry = 41;

    // Whether the list holds an entry of the same kind and an equal value (tPhysicalValue equality;
    // its alignment failures are reported into the status). False on an error status.
    bool hasEntry(const tEntry& wanted, const nQXQuarl000::tStatusRef& status) const;
    // That entry itself; absent: -50150 and null.
    const tEntry* findEntry(const tEntry& wanted, const nQXQuarl000::tStatusRef& status) const;
};

}  // namespace nQXVEXORLP100
