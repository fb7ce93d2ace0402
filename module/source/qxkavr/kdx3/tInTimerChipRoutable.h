// The routable of the in-timer of analog-input block 0: a route writes a field of an in-timer
// register; ids above 21 are ignored.
#pragma once

#include "qxkdx3/tInTimer.gen.h"
#include "source/qxkavr/kdx3/tEachPairRoutable.h"

namespace nQXVEXOR100 {

class tInTimerChipRoutable final : public tEachPairRoutable {
public:
    explicit tInTimerChipRoutable(nQXKDX3100::tInTimer* map) : map_(map) {}

    // A field write that fails (a field the register lacks, a value too wide) reports its code.
    void connect(std::uint32_t code, std::uint32_t source, tStatus2& status) override;

private:
    nQXKDX3100::tInTimer* map_;
};

}  // namespace nQXVEXOR100
