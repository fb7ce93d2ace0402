// Resource library: the supervisors of one task, by key, that link hands to each supervisor so that
// it can find its peers.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEN100 {

class iPrimitiveSupervisor;

class iPrimitiveSupervisorMap {
public:
    virtual ~iPrimitiveSupervisorMap() = default;

    // The supervisor registered under the key, or null.
    virtual iPrimitiveSupervisor* lookup(std::uint32_t key, nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXVEN100
