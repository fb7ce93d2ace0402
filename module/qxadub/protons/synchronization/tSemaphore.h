// Counting semaphore of the abstraction layer. Its count and waiter list change only under an
// interrupt-level spin lock, so release may be called at any level; a waiting acquire must run on a
// thread that may sleep. Waiters are served in arrival order, one unit each.
#pragma once

#include "qxadub/protons/status/tStatus.h"

#include <qx/wep/wepEvent.h>
#include <qx/wep/wepSync.h>

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

class tSemaphore {
public:
    // An acquire with this time-out waits without limit.
    static constexpr std::uint32_t kWaitForever = 0xFFFFFFFF;

    // -52000 when the spin lock cannot be created; such a semaphore must not be used.
    tSemaphore(std::uint32_t initialCount, nQXADUBS100::tStatus& status);
    // A form this layer does not support: it only reports -52002 and makes no lock; such a
    // semaphore must not be used.
    tSemaphore(std::uint32_t initialCount, std::uint32_t, std::uint32_t, std::uint32_t, nQXADUBS100::tStatus& status);
    ~tSemaphore();
    tSemaphore(const tSemaphore&) = delete;
    tSemaphore& operator=(const tSemaphore&) = delete;

    // Gives one unit: to the first waiter when one is queued, else to the count.
    void release();
    // Takes one unit. Time-out 0 does not wait (-52007 when none is there); kWaitForever waits
    // without limit; any other time-out is in the kernel layer's unit (milliseconds), -52007 when it
    // expires. An interruptible wait that is interrupted before it is served reports -52025.
    bool acquire(std::uint32_t timeout, bool interruptible, nQXADUBS100::tStatus& status);
    // Takes one unit, waiting without limit.
    void acquire();

private:
    struct tLink {
        tLink* next;
        tLink* previous;
    };
    // Lives on the waiting thread's stack while it waits.
    struct tWaiter {
        tLink link;  // first, so that a link is its waiter
        nQXWEP_tSingleUseEvent event;
        nQXADUBS100::tStatus status;  // code-only: what the expiry callback leaves for the waiter
        tSemaphore* semaphore;
    };

    void lock() { savedState_ = nQXWEP110_acquireSpinLockInterrupt(lock_); }
    void unlock() { nQXWEP110_releaseSpinLockInterrupt(lock_, savedState_); }
    // Callers hold the lock.
    bool isQueued(const tWaiter& waiter) const;
    void enqueue(tWaiter& waiter);
    void dequeue(tWaiter& waiter);
    // Waits for a unit after count 0 was seen; entered with the lock held, returns without it.
    bool waitForUnit(std::uint32_t timeout, bool interruptible, nQXADUBS100::tStatus& status);
    static void onTimeout(void* context);

    bool counting_;
    std::uint32_t count_;
    std::uint64_t savedState_;
    nQXWEP_tSpinLock* lock_;
    tLink waiters_;
};

}  // namespace nQXVEXOR100::nQXADUB000
