/*
 * Wraps one platform lock so that a failure to create it is reported once, by the constructor, and
 * afterwards shows only as acquire answering false.
 */
#include "source/qxkavp/kdx3/dio/tPRAXControlLock.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tStatusRef.h"

namespace nQXVEXOP100 {

namespace {
constexpr iSync::tParam kLockParameters{1, iSync::kLock, 0, 0, 0};
}  // namespace

tPRAXControlLock::tPRAXControlLock(tStatus2& status) : lock_(nullptr) {
    if (status.isFatal()) return;
    std::int32_t code = 0;
    lock_ = syncOpen(kLockParameters, &code);
    // A negative code is kept; otherwise kOutOfMemory is merged, so a missing lock always leaves
    // an error.
    if (lock_ == nullptr)
        nQXQuarl000::tStatusRef(status).merge(code < 0 ? code : nQXQuarl000::nStatusCode::kOutOfMemory);
}

tPRAXControlLock::~tPRAXControlLock() {
    if (lock_ != nullptr) syncClose(lock_, nullptr);
}

bool tPRAXControlLock::acquire() {
    if (lock_ == nullptr) return false;
    std::int32_t code = 0;
    return lock_->lock(kSyncWaitForever, &code) != 0;
}

void tPRAXControlLock::release() {
    // Does nothing without a lock, matching acquire, which then never succeeds.
    if (lock_ == nullptr) return;
    std::int32_t code = 0;
    lock_->unlock(&code);
}

}  // namespace nQXVEXOP100
