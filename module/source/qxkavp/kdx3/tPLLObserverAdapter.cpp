/*
 * Passes a PLL change on to a generic error handler and takes the link down again. The adapter
 * does not own its target, and the release function ends its registration before deleting it.
 */
#include "source/qxkavp/kdx3/tPLLObserverAdapter.h"

#include "qxkdx3/platformObject.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

namespace {
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tPLLObserverAdapter");
constexpr std::uint32_t kNoTargetLine = 28;
}  // namespace

tPLLObserverAdapter::tPLLObserverAdapter(iGenericErrorHandler* target, nQXHLOG100::tStatus2& status)
    : target_(target) {
    // An earlier report in the status is kept, not replaced.
    if (target == nullptr && status.isSuccess())
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoTargetLine);
}

tPLLObserverAdapter::~tPLLObserverAdapter() { target_ = nullptr; }

void tPLLObserverAdapter::notify(std::uint32_t, nQXHLOG100::tStatus2&) {
    if (target_ == nullptr) return;
    // Nothing goes back to the PLL: the handler's status is local, its description freed with it.
    nQXHLOG100::tStatus2 local;
    target_->handleError(local);
}

void releasePLLObserver(nQXKDX3R100::tPLLPrimitive*& pll, tPLLObserverAdapter*& adapter) {
    if (pll != nullptr) {
        if (adapter != nullptr) {
            nQXHLOG100::tStatus2 local;
            // Must come before the deletion below, or the PLL would keep a pointer to a dead
            // observer.
            pll->removeObserver(adapter, local);
        }
        pll = nullptr;
    }
    // Outside the PLL check, so an adapter without a PLL is deleted as well.
    nQXKDX3100::destroyPlatformObject(adapter);
}

}  // namespace nQXVEXOP100
