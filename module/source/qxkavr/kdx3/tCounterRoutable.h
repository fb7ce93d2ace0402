// The routable of one counter block: a route writes a field of a counter register.
#pragma once

#include "qxkdx3/tCounter.gen.h"
#include "source/qxkavr/kdx3/tMapRoutable.h"

namespace nQXVEXOR100 {

class tCounterRoutable final : public tMapRoutable<nQXKDX3100::tCounter> {
public:
    explicit tCounterRoutable(nQXKDX3100::tCounter* map) : tMapRoutable(map) {}

    void connect(std::uint32_t code, std::uint32_t source, tStatus2& status) override;
};

}  // namespace nQXVEXOR100
