// The reservation of the supervisors that keep a state word of their own (calibration PWM,
// temperature sensor, analog trigger): the resource manager reserves the pool under the identifier
// for the owner, the pool is cast to its class and yields its primitive. A reservation that yields
// no primitive is given back at once, so a failed reserve never keeps the pool: a pool of another
// class reports -89000 (no location), a pool without a primitive -1, and a manager or a pool that
// comes back null without an error -50004, both at the caller's lines.
#pragma once

#include "qxlowt/toolboxReports.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/ven/iLeafResourcePool.h>
#include <qx/ven/iResourceManager.h>
#include <qx/ven/iSupervisorOwner.h>
#include <qx/ven/tGeneralIdentifier.h>

#include <cstdint>

namespace nQXVEXOR100 {

struct tPoolReservationLines {
    nQXQuarl000::tReportSource source;
    std::uint32_t nothingGivenLine;  // the manager or the pool null without an error: -50004
    std::uint32_t noPrimitiveLine;   // the pool holds no primitive: -1
};

// The primitive of the reserved pool, or null with the status saying why.
template <class tPool>
auto reservePoolPrimitive(const nQXVEN100::tGeneralIdentifier& identifier, nQXVEN100::iSupervisorOwner* owner,
                          const tPoolReservationLines& where, nQXHLOG100::tStatus2& status)
    -> decltype(static_cast<const tPool*>(nullptr)->getResource()) {
    namespace nCode = nQXQuarl000::nStatusCode;
    if (status.isFatal()) return nullptr;
    nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(status);
    if (status.isFatal()) return nullptr;
    if (manager == nullptr) {
        where.source.report(status, nCode::kMissingObject, where.nothingGivenLine);
        return nullptr;
    }
    const nQXVEN100::iLeafResourcePool* pool = manager->reserve(identifier, owner, status);
    if (status.isFatal()) return nullptr;
    if (pool == nullptr) {
        where.source.report(status, nCode::kMissingObject, where.nothingGivenLine);
        return nullptr;
    }
    const void* typed = pool->___TEXHUNDynamicCast(&tPool::___classID);
    if (typed != nullptr) {
        if (auto* primitive = static_cast<const tPool*>(typed)->getResource()) return primitive;
        where.source.report(status, nCode::kPoolWithoutPrimitive, where.noPrimitiveLine);
    } else {
        status.clear();
        status.code = nCode::kCastFailed;
    }
    // Nothing usable came of the reservation: give it back; its own result is of no interest.
    nQXHLOG100::tStatus2 undo;
    manager->release(identifier, owner, undo);
    return nullptr;
}

// Gives the identifier's reservation back for the owner, into the caller's status (which may hold
// an error already: the release runs all the same). A manager that comes back null without an error
// reports -50004 at the given line.
inline void releasePoolReservation(const nQXVEN100::tGeneralIdentifier& identifier,
                                   nQXVEN100::iSupervisorOwner* owner, const nQXQuarl000::tReportSource& source,
                                   std::uint32_t noManagerLine, nQXHLOG100::tStatus2& status) {
    nQXHLOG100::tStatus2 local;
    nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(local);
    if (local.isNotFatal() && manager == nullptr)
        source.report(local, nQXQuarl000::nStatusCode::kMissingObject, noManagerLine);
    if (local.isNotFatal()) manager->release(identifier, owner, local);
    status.assign(local);
}

}  // namespace nQXVEXOR100
