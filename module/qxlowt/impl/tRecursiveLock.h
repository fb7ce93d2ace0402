// A recursive lock over the kernel layer's non-recursive mutex: the thread that holds it may take it
// again, and every take needs one release. A mutex that cannot be created leaves -52000 in the
// lock's construction status (the code-only record keeps no location); the owner must not lock then.
#pragma once

#include "qxadub/protons/status/tStatus.h"

#include <qx/wep/wepSync.h>

#include <atomic>
#include <cstdint>

namespace nQXLOWT100 {

class tRecursiveLock {
public:
    tRecursiveLock();
    ~tRecursiveLock();
    tRecursiveLock(const tRecursiveLock&) = delete;
    tRecursiveLock& operator=(const tRecursiveLock&) = delete;

    const nQXVEXOR100::nQXADUBS100::tStatus& getConstructionStatus() const { return status_; }

    void lock();
    void unlock();

private:
    nQXVEXOR100::nQXADUBS100::tStatus status_;
    nQXWEP_tMutex* mutex_;
    // Only the holder writes its own handle here, so another thread never mistakes itself for it.
    std::atomic<nQXWEP_tThreadHandle> owner_;
    std::uint32_t depth_;
};

} // namespace nQXLOWT100
