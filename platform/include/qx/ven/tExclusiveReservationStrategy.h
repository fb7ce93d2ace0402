// Resource library: the strategy of a resource that one holder has at a time. The held word is 1
// from a granted reservation to the next release; it is tested and set in one atomic step, so two
// threads reserving at once cannot both win.
#pragma once

#include <qx/dub/atomic.h>
#include <qx/ven/iReservationStrategy.h>

#include <cstdint>

namespace nQXVEN100 {

// The refusal of a reservation because the resource is held.
inline constexpr std::int32_t kResourceReserved = -50103;

class tExclusiveReservationStrategy : public iReservationStrategy {
public:
    tExclusiveReservationStrategy() = default;
    tExclusiveReservationStrategy(const tExclusiveReservationStrategy&) = delete;
    tExclusiveReservationStrategy& operator=(const tExclusiveReservationStrategy&) = delete;

    // False at once when the status holds an error. Granted when the word was 0; otherwise -50103
    // (source "ven/tExclusiveReservationStrategy", line 21) and false. The identifier is not looked
    // at.
    bool reserve(const iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;
    // Frees the resource. A resource that is not held stays free and -50150 is reported (line 28), so
    // that a pool counting its reservations never counts a release twice.
    void release(const iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;

    std::uint32_t getHeld() const { return held_.load(); }

private:
    tSyncAtomicU32 held_;
};

}  // namespace nQXVEN100
