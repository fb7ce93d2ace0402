// The two locks of a digital line primitive. Lock B guards reads, lock A writes; a configuration
// change takes A then B and gives them back in reverse, so a read and a write may run side by side
// but neither overlaps a configuration change. Waits are unbounded (thread level only). A lock that
// was never opened is never taken.
#pragma once

#include <qx/dub/sync.h>
#include <qx/hlog/tStatus2.h>

namespace nQXVEXOP100 {

class tDigLineLockPair {
public:
    tDigLineLockPair() = default;
    ~tDigLineLockPair();
    tDigLineLockPair(const tDigLineLockPair&) = delete;
    tDigLineLockPair& operator=(const tDigLineLockPair&) = delete;

    // Opens A, then B; reports the platform's code (or -50352) when either is missing.
    void open(nQXHLOG100::tStatus2& status);

    bool acquireReads() { return acquire(b_); }
    void releaseReads() { release(b_); }
    bool acquireWrites() { return acquire(a_); }
    void releaseWrites() { release(a_); }
    bool acquireBoth();
    void releaseBoth();

private:
    // Inline: every static read and write of the lines takes and releases one of them.
    static bool acquire(iSync* lock) {
        if (lock == nullptr) return false;
        std::int32_t code = 0;
        return lock->lock(kSyncWaitForever, &code) != 0;
    }
    static void release(iSync* lock) {
        std::int32_t code = 0;
        lock->unlock(&code);
    }

    iSync* a_ = nullptr;
    iSync* b_ = nullptr;
};

}  // namespace nQXVEXOP100
