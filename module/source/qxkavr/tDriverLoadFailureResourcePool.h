// The one pool of a device that failed to load: registered under the device's GUID identifier in
// place of all its pools, it refuses every reservation with the stored failure code, so the
// framework learns why the device cannot serve. The code is replaced by atomic exchange while
// reservations on other threads may read it.
#pragma once

#include "qxquarl/status/tStatus2.h"
#include "qxtexhun/classIdentity.h"

#include <qx/dub/atomic.h>
#include <qx/ven/iLeafResourcePool.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tDriverLoadFailureResourcePool : public nQXVEN100::iLeafResourcePool {
    QX_CLASS_IDENTITY(tDriverLoadFailureResourcePool, nQXVEN100::iLeafResourcePool)

public:
    // Report lines of "qxkavr/tDriverLoadFailureResourcePool".
    static constexpr std::uint32_t kLineReserve = 89;
    static constexpr std::uint32_t kLinePartiallyReserved = 107;

    tDriverLoadFailureResourcePool() = default;
    ~tDriverLoadFailureResourcePool() override = default;

    // Merges the stored code (when not 0) into the status; never grants.
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;
    // Merges the stored code the same way; always true.
    bool isPartiallyReserved(nQXHLOG100::tStatus2& status) const override;
    void release(const nQXVEN100::iResourceIdentifier*, nQXHLOG100::tStatus2&) override {}

    // Stores the code atomically and returns the one it replaced.
    std::int32_t exchangeCode(std::int32_t code) {
        return static_cast<std::int32_t>(code_.exchange(static_cast<std::uint32_t>(code)));
    }
    std::int32_t getCode() const { return static_cast<std::int32_t>(code_.load()); }

private:
    void mergeCode(nQXHLOG100::tStatus2& status, std::uint32_t line) const;

    tSyncAtomicU32 code_;
};

}  // namespace nQXVEXOR100
