// Static digital library: the strategy of the programmable power-up states. Any number of holders
// may have them at once (each programs whole states); the held word counts the holders. A release
// with no holder left reports -50150 and changes nothing.
#pragma once

#include <qx/dub/atomic.h>
#include <qx/ven/iReservationStrategy.h>

#include <cstdint>

namespace nQXGYB000 {

class tProgPowerupReservationStrategy : public nQXVEN100::iReservationStrategy {
public:
    tProgPowerupReservationStrategy() = default;
    tProgPowerupReservationStrategy(const tProgPowerupReservationStrategy&) = delete;
    tProgPowerupReservationStrategy& operator=(const tProgPowerupReservationStrategy&) = delete;

    // False at once on an error; otherwise granted.
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;
    void release(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;

    std::uint32_t getHeld() const { return held_.load(); }

private:
    tSyncAtomicU32 held_;
};

}  // namespace nQXGYB000
