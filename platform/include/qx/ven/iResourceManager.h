// Resource library: the module-wide resource manager. Family drivers register their pools under
// identifiers; supervisors reserve and release a resource by identifier for their owner (the
// iSupervisorOwner the framework gave them, or null for "no owner").
//
// - registerResource keeps a copy of the identifier. It refuses an identifier that equals one
//   registered already (in either direction of equals) with kIdentifierRegistered, so that no
//   reservation can reach two pools.
// - unregisterResource removes every registration whose identifier equals the given one (a
//   tGUIDIdentifier removes all of a device). Reservations still held on them are dropped.
// - reserve finds the first registration whose identifier equals the one asked for, calls the pool's
//   reserve with the identifier asked for and returns the pool when it grants; otherwise null, with
//   the strategy's refusal (kResourceReserved when a pool refused without saying why) or
//   kResourceNotRegistered.
// - release calls the pool's release only for an owner that holds a reservation of it; another
//   owner's release reports kNotReservationHolder and changes nothing. A release the pool reports
//   an error for leaves the reservation held.
// Each operation returns at once when the status holds an error. The manager is safe to call from
// several threads; it calls pools under its own lock.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEN100 {

class iLeafResourcePool;
class iResourceIdentifier;
class iSupervisorOwner;

inline constexpr std::int32_t kResourceNotRegistered = -50104;  // no registration equals the identifier
inline constexpr std::int32_t kIdentifierRegistered = -50105;   // a registration equals it already
inline constexpr std::int32_t kNotReservationHolder = -50150;   // the owner holds no reservation of it

class iResourceManager {
public:
    virtual ~iResourceManager() = default;

    // A null pool reports -50004; memory that cannot be had -50352 (nothing is registered then).
    virtual void registerResource(const iResourceIdentifier& identifier, iLeafResourcePool* pool,
                                  nQXHLOG100::tStatus2& status) = 0;
    // flags: 0 (no other value is defined).
    virtual void unregisterResource(const iResourceIdentifier& identifier, nQXHLOG100::tStatus2& status,
                                    std::uint32_t flags) = 0;
    virtual iLeafResourcePool* reserve(const iResourceIdentifier& identifier, iSupervisorOwner* owner,
                                       nQXHLOG100::tStatus2& status) = 0;
    virtual void release(const iResourceIdentifier& identifier, iSupervisorOwner* owner,
                         nQXHLOG100::tStatus2& status) = 0;
};

// The module-wide manager; null at once when the status holds an error.
iResourceManager* getResourceManager(nQXHLOG100::tStatus2& status);

}  // namespace nQXVEN100
