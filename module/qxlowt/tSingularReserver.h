// Takes one primitive out of the pool a family driver registered under an identifier: the resource
// manager reserves the pool for the owner, the pool is cast to its class, and the primitive it holds
// is kept until releaseResource gives the reservation back. A reservation that yields no primitive
// (a pool of another class, a pool without a primitive) is given back at once.
//
// Pool is a pool class over Primitive (a leaf pool with its own class identity whose typed face
// answers getResource()). The supervisor sets the owner and the identifier, which stay its own.
#pragma once

#include "qxlowt/iReserver.h"
#include "qxlowt/toolboxReports.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/ven/iLeafResourcePool.h>
#include <qx/ven/iResourceManager.h>
#include <qx/ven/iSupervisorOwner.h>
#include <qx/ven/tGeneralIdentifier.h>

namespace nQXLOWT100 {

namespace nSingularReserver {
inline constexpr nQXQuarl000::tReportSource kSource("qxlowt/tSingularReserver");
inline constexpr std::uint32_t kNoIdentifierLine = 71;
inline constexpr std::uint32_t kNoPrimitiveLine = 94;
}  // namespace nSingularReserver

template <class Primitive, class Pool> class tSingularReserver : public iReserver {
public:
    tSingularReserver() : owner_(nullptr), identifier_(nullptr), primitive_(nullptr) {}

    void setOwner(nQXVEN100::iSupervisorOwner* owner) { owner_ = owner; }
    void setIdentifier(const nQXVEN100::tGeneralIdentifier* identifier) { identifier_ = identifier; }
    // Null while nothing is reserved.
    Primitive* getPrimitive() const { return primitive_; }

    // Without an identifier: -50004, and the manager is not asked.
    void reserveResource(nQXHLOG100::tStatus2& status) override {
        if (holdsError(status)) return;
        if (identifier_ == nullptr) {
            nSingularReserver::kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject,
                                              nSingularReserver::kNoIdentifierLine);
            return;
        }
        nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(status);
        if (manager == nullptr || holdsError(status)) return;
        const nQXVEN100::iLeafResourcePool* pool = manager->reserve(*identifier_, owner_, status);
        if (pool == nullptr || holdsError(status)) return;

        const void* typed = pool->___TEXHUNDynamicCast(&Pool::___classID);
        if (typed == nullptr) {
            reportWithoutLocation(status, nQXQuarl000::nStatusCode::kCastFailed);
        } else {
            primitive_ = static_cast<const Pool*>(typed)->getResource();
            if (primitive_ != nullptr) return;
            nSingularReserver::kSource.report(status, nQXQuarl000::nStatusCode::kPoolWithoutPrimitive,
                                              nSingularReserver::kNoPrimitiveLine);
        }
        // Nothing usable came of the reservation: give it back; its own result is of no interest.
        nQXHLOG100::tStatus2 undo;
        manager->release(*identifier_, owner_, undo);
    }

    // Gives the reservation back when a primitive is held; the primitive is forgotten even when the
    // manager cannot be had.
    void releaseResource(nQXHLOG100::tStatus2& status) override {
        if (holdsError(status) || primitive_ == nullptr) return;
        nQXHLOG100::tStatus2 local;
        nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(local);
        const bool found = manager != nullptr && !holdsError(local);
        status.assign(local);
        if (found) {
            local.clear();
            manager->release(*identifier_, owner_, local);
            status.assign(local);
        }
        primitive_ = nullptr;
    }

private:
    nQXVEN100::iSupervisorOwner* owner_;
    const nQXVEN100::tGeneralIdentifier* identifier_;
    Primitive* primitive_;
};

}  // namespace nQXLOWT100
