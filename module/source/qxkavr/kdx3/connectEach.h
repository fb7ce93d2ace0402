// connectAll of the routables: each pair through connect in list order, stopping after the first
// that leaves an error (the pairs before it stay applied).
#pragma once

#include <qx/gox/iRoutableResource.h>

namespace nQXVEXOR100 {

inline void connectEach(nQXGOX210::iRoutableResource& routable, const nQXGOX210::tRoutePair* pairs,
                        std::uint32_t count, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || pairs == nullptr) return;
    for (std::uint32_t i = 0; i < count && !status.isFatal(); ++i)
        routable.connect(pairs[i].code, pairs[i].source, status);
}

}  // namespace nQXVEXOR100
