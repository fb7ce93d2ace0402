/*
 * Compares the caller's thread handle with the stored owner and goes to the mutex only when they
 * differ; the mutex is given back when the count of takes returns to zero.
 */
#include "qxlowt/impl/tRecursiveLock.h"

namespace nQXLOWT100 {
namespace {
constexpr std::int64_t kLockNotCreated = -52000;
}

tRecursiveLock::tRecursiveLock() : status_(), mutex_(nQXWEP150_createMutex()), owner_(nullptr), depth_(0) {
    if (mutex_ == nullptr) status_.setCode(kLockNotCreated, nQXQuarl000::kComponentName, "", 0);
}

tRecursiveLock::~tRecursiveLock() {
    nQXWEP150_destroyMutex(mutex_);
}

void tRecursiveLock::lock() {
    const nQXWEP_tThreadHandle self = nQXWEP100_getThreadHandle();
    if (owner_.load(std::memory_order_relaxed) != self) {
        nQXWEP150_acquireMutex(mutex_);
        owner_.store(self, std::memory_order_relaxed);
    }
    ++depth_;
}

void tRecursiveLock::unlock() {
    if (--depth_ != 0) return;
    // Cleared before the release: afterwards, this store could wipe out the next holder's handle.
    owner_.store(nullptr, std::memory_order_relaxed);
    nQXWEP150_releaseMutex(mutex_);
}

} // namespace nQXLOWT100
