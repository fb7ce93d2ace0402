#include "source/qxkavp/kdx3/tPLLObserverAdapter.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

namespace {
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tPLLObserverAdapter");
constexpr std::uint32_t kNoTargetLine = 28;
}  // namespace

tPLLObserverAdapter::tPLLObserverAdapter(iGenericErrorHandler* target, nQXHLOG100::tStatus2& status)
    : target_(target) {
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

}  // namespace nQXVEXOP100
