// The routable of one counter block: a route writes a field of a counter register.
#pragma once

#include "qxkdx3/tCounter.gen.h"

#include <qx/gox/iRoutableResource.h>

namespace nQXVEXOR100 {

class tCounterRoutable final : public nQXGOX210::iRoutableResource {
public:
    explicit tCounterRoutable(nQXKDX3100::tCounter* map) : map_(map) {}

    void connect(std::uint32_t code, std::uint32_t source, tStatus2& status) override;
    void connectAll(const nQXGOX210::tRoutePair* pairs, std::uint32_t count, tStatus2& status) override;
    void commit(tStatus2& status) override;

    bool hasMap() const { return map_ != nullptr; }

private:
    nQXKDX3100::tCounter* map_;
};

}  // namespace nQXVEXOR100
