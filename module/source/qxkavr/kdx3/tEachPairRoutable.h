// The routables whose connectAll makes each pair through connect, in list order, stopping after the
// first that leaves an error (the pairs before it stay applied). Their commit does nothing unless
// they say otherwise.
#pragma once

#include <qx/gox/iRoutableResource.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tEachPairRoutable : public nQXGOX210::iRoutableResource {
public:
    void connectAll(const nQXGOX210::tRoutePair* pairs, std::uint32_t count, tStatus2& status) final {
        if (status.isFatal() || pairs == nullptr) return;
        for (std::uint32_t i = 0; i < count && !status.isFatal(); ++i)
            connect(pairs[i].code, pairs[i].source, status);
    }
    void commit(tStatus2&) override {}
};

}  // namespace nQXVEXOR100
