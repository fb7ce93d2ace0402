// A settings record that routables fill: Self's connect stores one source by terminal code, and
// connectAll hands it a list of pairs.
#pragma once

#include "source/qxkavr/settings/settingsFields.h"

#include <qx/gox/iRoutableResource.h>

#include <cstdint>

namespace nQXVEXOR100 {

template <class Self> struct tRoutingRecord : nSettingsField::tRecord<Self> {
    // Each {code, source} pair through connect, in list order.
    void connectAll(const nQXGOX210::tRoutePair* pairs, std::uint32_t count) {
        if (pairs == nullptr) return;
        for (std::uint32_t i = 0; i < count; ++i)
            static_cast<Self&>(*this).connect(pairs[i].code, static_cast<std::int32_t>(pairs[i].source));
    }
};

}  // namespace nQXVEXOR100
