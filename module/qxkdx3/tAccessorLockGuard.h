// Holds a register-window accessor's spin lock for a scope. It is taken on the caller's status (not
// at all when that holds an error) and always released at the end of the scope, on a fresh status
// merged into the caller's afterwards: an unlock under an error status would release nothing.
#pragma once

#include "qxkdx3/iKDX3BusAccessor.h"
#include "qxquarl/status/tStatus2.h"

namespace nQXKDX3100 {

class tAccessorLockGuard {
public:
    tAccessorLockGuard(iKDX3BusAccessor& accessor, nQXHLOG100::tStatus2& status)
        : accessor_(accessor), status_(status), held_(accessor.lock(status)) {}
    ~tAccessorLockGuard() { release(); }
    tAccessorLockGuard(const tAccessorLockGuard&) = delete;
    tAccessorLockGuard& operator=(const tAccessorLockGuard&) = delete;

    // Whether the lock was taken and is still held; work that needs it checks before it starts.
    bool isHeld() const { return held_; }

    // Releases before the end of the scope; afterwards the guard does nothing.
    void release() {
        if (!held_) return;
        held_ = false;
        nQXHLOG100::tStatus2 local;
        accessor_.unlock(local);
        status_.assign(local);
    }

private:
    iKDX3BusAccessor& accessor_;
    nQXHLOG100::tStatus2& status_;
    bool held_;
};

}  // namespace nQXKDX3100
