// The one lock of the accessory's control register (tBrdServices::tPRAX_Control_Register): the
// accessory's digital lines, its two timing controllers and the communication routing all change
// that register by read-modify-write of one shared shadow, so each such change (and each refresh of
// the shadow) runs under this lock. The static digital subsystem owns it and hands it to the four.
// Waits are unbounded (thread level only).
#pragma once

#include <qx/dub/sync.h>
#include <qx/hlog/tStatus2.h>

namespace nQXVEXOP100 {

class tPRAXControlLock {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // Opens the platform lock when the status is clean; a lock the platform cannot make is reported
    // (its code, else -50352) and every later acquire then fails.
    explicit tPRAXControlLock(tStatus2& status);
    ~tPRAXControlLock();
    tPRAXControlLock(const tPRAXControlLock&) = delete;
    tPRAXControlLock& operator=(const tPRAXControlLock&) = delete;

    // False when the lock does not exist or cannot be taken.
    bool acquire();
    void release();

    // Holds the lock for a scope; isHeld says whether it was taken.
    class tGuard {
    public:
        explicit tGuard(tPRAXControlLock& lock) : lock_(lock), held_(lock.acquire()) {}
        ~tGuard() {
            if (held_) lock_.release();
        }
        tGuard(const tGuard&) = delete;
        tGuard& operator=(const tGuard&) = delete;
        bool isHeld() const { return held_; }

    private:
        tPRAXControlLock& lock_;
        bool held_;
    };

private:
    iSync* lock_;
};

}  // namespace nQXVEXOP100
