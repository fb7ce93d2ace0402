// One resolver of interrupt causes: the per-block dispatchers, the status-push resolver and the
// primitives' overflow resolvers. Called at deferred level; it must not block.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXKDX3100 {

class iInterruptResolver {
public:
    // The status words of the resolver's group (null for an I/O-line notification). The dispatchers
    // answer 1 when they ran and 0 when they could not; callers keep the last non-zero result.
    virtual std::int32_t resolve(const std::uint16_t* statusWords, nQXHLOG100::tStatus2& status) = 0;

protected:
    // Never deleted through the interface.
    ~iInterruptResolver() = default;
};

}  // namespace nQXKDX3100
