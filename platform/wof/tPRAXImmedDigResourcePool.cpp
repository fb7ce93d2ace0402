/*
 * Forwards to strategy_ and keeps the optional counter_ in step with it, up for a grant and down
 * for a release that did not fail. Unlike reserve, release goes ahead even when the caller's
 * status already holds an error.
 */
#include <qx/wof/tPRAXImmedDigResourcePool.h>

namespace nQXWOF100 {

void* tPRAXImmedDigResourcePool::___classID = nullptr;

namespace {
// A code 0 is ignored, an error stays, success takes any code, a warning only an error.
void merge(nQXHLOG100::tStatus2& status, const nQXHLOG100::tStatus2& local) {
    if (local.code == 0 || status.code < 0 || (status.code > 0 && local.code > 0)) return;
    nQXHLOG100::tStatus2::_assign(&status, local);
}
}  // namespace

bool tPRAXImmedDigResourcePool::reserve(const nQXVEN100::iResourceIdentifier* identifier,
                                        nQXHLOG100::tStatus2& status) {
    if (status.code < 0) return false;
    const bool granted = strategy_.reserve(identifier, status);
    if (granted && counter_ != nullptr) counter_->increment();
    return granted;
}

void tPRAXImmedDigResourcePool::release(const nQXVEN100::iResourceIdentifier* identifier,
                                        nQXHLOG100::tStatus2& status) {
    nQXHLOG100::tStatus2 local;
    strategy_.release(identifier, local);
    // Tests the local status, so an earlier error of the caller does not hold up the count; a
    // warning still counts as released.
    if (local.code >= 0 && counter_ != nullptr) counter_->decrement();
    merge(status, local);
}

}  // namespace nQXWOF100
