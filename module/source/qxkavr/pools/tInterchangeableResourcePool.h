// A pool over a list of interchangeable sub-pools (several equal resources any one of which serves).
// A reservation names the resource with a tMutableNumberIdentifier: chosen index -1 lets the pool
// try its sub-pools in order, passing over those that refuse as reserved (-50103), and record the
// index of the one that granted in the identifier; an index already chosen reserves that sub-pool.
// The sub-pools are not owned. No builder of the system makes one.
#pragma once

#include "qxquarl/status/tStatus2.h"
#include "qxtexhun/classIdentity.h"

#include <qx/ven/iLeafResourcePool.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tMutableNumberIdentifier;

class tInterchangeableResourcePool : public nQXVEN100::iLeafResourcePool {
    QX_CLASS_IDENTITY(tInterchangeableResourcePool, nQXVEN100::iLeafResourcePool)

public:
    // Report lines of "qxkavr/pools/tInterchangeableResourcePool".
    static constexpr std::uint32_t kLineBadIndex = 86;
    static constexpr std::uint32_t kLineAllReserved = 118;

    // count sub-pools from subPools (null entries are passed over as refusing).
    tInterchangeableResourcePool(nQXVEN100::iLeafResourcePool* const* subPools, std::uint32_t count)
        : subPools_(subPools), count_(subPools != nullptr ? count : 0) {}
    ~tInterchangeableResourcePool() override = default;

    // False at once on an error. An identifier that is no tMutableNumberIdentifier: -89000. Index -1:
    // the first sub-pool that grants, its index recorded; any refusal other than -50103 stops the walk
    // with that refusal; none grants: -50103 (line 118). Another index outside the list: -50003
    // (line 86).
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;
    // Releases the sub-pool of the chosen index; an index outside the list (or -1): -50003 (line 86).
    void release(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;
    // True while any sub-pool is partially reserved.
    bool isPartiallyReserved(nQXHLOG100::tStatus2& status) const override;

private:
    // The identifier as a number identifier, or null with -89000 in the status.
    static const tMutableNumberIdentifier* numberIdentifier(const nQXVEN100::iResourceIdentifier* identifier,
                                                            nQXHLOG100::tStatus2& status);
    // The sub-pool of the identifier's chosen index, or null with -50003.
    nQXVEN100::iLeafResourcePool* chosen(const tMutableNumberIdentifier& identifier,
                                         nQXHLOG100::tStatus2& status) const;

    nQXVEN100::iLeafResourcePool* const* subPools_;
    std::uint32_t count_;
};

}  // namespace nQXVEXOR100
