/*
 * Hands out counted units, with the count and a circular list of waiters guarded by one spin lock.
 * An acquire that finds no unit queues a waiter from its own stack and sleeps on that waiter's
 * event. Release and the expiry callback both compete for a queued waiter, and whichever unlinks
 * it under the lock decides the outcome. A waiter that is off the list therefore has its result
 * settled, whatever the wait call itself returned.
 */
#include "qxadub/protons/synchronization/tSemaphore.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXVEXOR100::nQXADUB000 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxadub/quarks/synchronization");
constexpr nQXQuarl000::tReportSource kSemaphoreSource("qxadub/protons/synchronization/tSemaphore");

}  // namespace

// The list head starts out linked to itself, which is the empty state that release tests for.
tSemaphore::tSemaphore(std::uint32_t initialCount, nQXADUBS100::tStatus& status)
    : counting_(true), count_(initialCount), savedState_(0),
      lock_(nQXWEP100_createSpinLock()), waiters_{&waiters_, &waiters_} {
    if (lock_ == nullptr) {
        // The failure is gathered in an extended record, so its location reaches the caller's
        // status when that is extended as well.
        nQXADUBS100::tStatus local(nQXADUBS100::tStatus::kExtended);
        kSource.report(local, nStatusCode::kALResourceFailure, 2159);
        status.merge(local);
    }
}

tSemaphore::tSemaphore(std::uint32_t initialCount, std::uint32_t, std::uint32_t, std::uint32_t,
                       nQXADUBS100::tStatus& status)
    : counting_(true), count_(initialCount), savedState_(0), lock_(nullptr), waiters_{&waiters_, &waiters_} {
    kSemaphoreSource.report(status, nStatusCode::kALNotSupported, 255);
}

// Destruction wakes nobody, so no thread may still be waiting here. The null check covers both
// constructors' ways of ending without a lock.
tSemaphore::~tSemaphore() {
    if (lock_ != nullptr) nQXWEP100_destroySpinLock(lock_);
}

// In the circular list a queued link never has a null next, since the last one points back to the
// head; null thus means unlinked.
bool tSemaphore::isQueued(const tWaiter& waiter) const { return waiter.link.next != nullptr; }

void tSemaphore::enqueue(tWaiter& waiter) {
    // Inserting just before the head puts the waiter at the tail, while release takes from the
    // front, which gives arrival order.
    waiter.link.next = &waiters_;
    waiter.link.previous = waiters_.previous;
    waiters_.previous->next = &waiter.link;
    waiters_.previous = &waiter.link;
}

void tSemaphore::dequeue(tWaiter& waiter) {
    waiter.link.previous->next = waiter.link.next;
    waiter.link.next->previous = waiter.link.previous;
    // The nulls are what isQueued reads. Unlinking the same waiter twice would follow them, so
    // callers first make sure that it is queued.
    waiter.link.next = nullptr;
    waiter.link.previous = nullptr;
}

void tSemaphore::release() {
    lock();
    if (waiters_.next != &waiters_) {
        // The unit passes straight to the first waiter; the count stays as it is.
        auto& first = *reinterpret_cast<tWaiter*>(waiters_.next);
        // Unlinking comes before the wake-up, so that the woken thread and a late expiry both see
        // that the unit was granted. The event is signalled with the lock held, and the waiter
        // cannot leave its stack frame before it has taken that lock.
        dequeue(first);
        nQXWEP100_releaseSingleUseEvent(&first.event);
    } else {
        ++count_;
    }
    unlock();
}

bool tSemaphore::acquire(std::uint32_t timeout, bool interruptible, nQXADUBS100::tStatus& status) {
    if (status.isFatal()) return false;
    lock();
    // A positive count means that nobody is queued: waiters queue only at count 0, and release
    // raises the count only when the list is empty.
    if (count_ > 0) {
        if (counting_) --count_;
        unlock();
        return true;
    }
    if (timeout == 0) {
        unlock();
        kSource.report(status, nStatusCode::kALNotAvailable, 2314);
        return false;
    }
    return waitForUnit(timeout, interruptible, status);
}

void tSemaphore::acquire() {
    nQXADUBS100::tStatus ignored;
    acquire(kWaitForever, false, ignored);
}

bool tSemaphore::waitForUnit(std::uint32_t timeout, bool interruptible, nQXADUBS100::tStatus& status) {
    tWaiter waiter{};
    waiter.semaphore = this;
    nQXWEP100_initializeSingleUseEvent(&waiter.event);
    // The event is ready before the waiter becomes visible, and the waiter is queued before the
    // lock is dropped, so a release that comes in between is not missed.
    enqueue(waiter);
    unlock();

    if (timeout == kWaitForever) {
        const std::int32_t result = interruptible ? nQXWEP100_waitForSingleUseEventInterruptible(&waiter.event)
                                                  : nQXWEP100_waitForSingleUseEvent(&waiter.event);
        lock();
        // A waiter that release served in the same moment keeps its unit.
        if (result != nQXWEP_kEventReleased && isQueued(waiter)) {
            dequeue(waiter);
            unlock();
            kSource.report(status, nStatusCode::kALWaitInterrupted, 2347);
            return false;
        }
        unlock();
        return true;
    }

    const nQXWEP_tTimeoutCallback onExpiry{&tSemaphore::onTimeout, &waiter};
    const std::int32_t result =
        interruptible ? nQXWEP100_waitForSingleUseEventTimeoutInterruptible(&waiter.event, timeout, &onExpiry)
                      : nQXWEP100_waitForSingleUseEventTimeout(&waiter.event, timeout, &onExpiry);
    // Taking the lock once also waits out a release or expiry that is still touching the waiter.
    lock();
    // After the wait the waiter is in one of three states: unlinked by release with a clean
    // status, unlinked by onTimeout with an error in it, or still queued because the wait was
    // interrupted.
    if (result != nQXWEP_kEventReleased && isQueued(waiter)) {
        dequeue(waiter);
        kSource.report(waiter.status, nStatusCode::kALWaitInterrupted, 2410);
    }
    unlock();
    // The waiter's own status decides, not the wait result, so a unit granted just as the wait
    // ended early still counts as acquired.
    if (!waiter.status.isFatal()) return true;
    status.merge(waiter.status);
    return false;
}

void tSemaphore::onTimeout(void* context) {
    auto& waiter = *static_cast<tWaiter*>(context);
    tSemaphore& semaphore = *waiter.semaphore;
    semaphore.lock();
    // If release got here first, the waiter already owns its unit and the expiry must neither mark
    // an error nor signal again.
    if (semaphore.isQueued(waiter)) {
        semaphore.dequeue(waiter);
        kSource.report(waiter.status, nStatusCode::kALNotAvailable, 221);
        nQXWEP100_releaseSingleUseEvent(&waiter.event);
    }
    semaphore.unlock();
}

}  // namespace nQXVEXOR100::nQXADUB000
