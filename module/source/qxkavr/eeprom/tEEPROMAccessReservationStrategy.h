// The strategy inside a device's calibration-storage pool: one reservation at a time. The held word
// is tested and set in one atomic step, so two supervisors reserving at once cannot both get it.
#pragma once

#include "qxquarl/status/tStatus2.h"

#include <qx/dub/atomic.h>
#include <qx/ven/iReservationStrategy.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tEEPROMAccessReservationStrategy : public nQXVEN100::iReservationStrategy {
public:
    static constexpr std::uint32_t kReservedLine = 41;

    tEEPROMAccessReservationStrategy() = default;
    tEEPROMAccessReservationStrategy(const tEEPROMAccessReservationStrategy&) = delete;
    tEEPROMAccessReservationStrategy& operator=(const tEEPROMAccessReservationStrategy&) = delete;
    ~tEEPROMAccessReservationStrategy() override = default;

    // False at once on an error; granted when free; otherwise -50103 (line 41) and false. The
    // identifier is not looked at.
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;
    // Frees it; nothing is checked and nothing reported.
    void release(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;

    std::uint32_t getHeld() const { return held_.load(); }

private:
    tSyncAtomicU32 held_;
};

}  // namespace nQXVEXOR100
