// Internal to the platform layer: a wait on a host condition whose time-out runs on the hand clock.
#pragma once

#include "interruptQueue.h"
#include "../bench/waiters.h"

#include <qx/bench/clock.h>
#include <qx/dub/sync.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>

namespace qxdub {

// Threads inside a wait without time-out, blocked on the host condition (counted for the bench).
std::atomic<std::size_t>& blockedSyncWaiterCount();

// Waits until ready() holds, for timeout milliseconds of the hand clock or, with kSyncWaitForever,
// without limit (blocking on the host condition). While it waits with a limit it moves the clock by
// one waste step at a time, never past the deadline, and lets other threads run between the steps.
// Returns whether ready() held. From the first look that finds it not ready until it returns, the
// thread counts among the bench's blocked waiters of the kind given.
template <typename tReady>
bool waitOnHandClock(std::unique_lock<std::mutex>& guard, std::condition_variable& changed, std::uint32_t timeout,
                     qxbench::detail::tWaitKind kind, tReady ready) {
    if (ready()) return true;
    const qxbench::detail::tBlockedScope blocked(kind);
    if (timeout == kSyncWaitForever) {
        // The interrupt this wait is for may be waiting for a pump: the thread takes it before it sleeps.
        guard.unlock();
        qxbench::detail::deliverWhileWaiting();
        guard.lock();
        if (ready()) return true;
        blockedSyncWaiterCount().fetch_add(1);
        changed.wait(guard, ready);
        blockedSyncWaiterCount().fetch_sub(1);
        return true;
    }
    constexpr std::uint64_t kNanosecondsPerMillisecond = 1000000;
    const std::uint64_t start = qxbench::clockNanoseconds();
    const std::uint64_t span = timeout * kNanosecondsPerMillisecond;
    const std::uint64_t deadline = span > std::numeric_limits<std::uint64_t>::max() - start
                                       ? std::numeric_limits<std::uint64_t>::max()
                                       : start + span;
    for (;;) {
        if (ready()) return true;
        const std::uint64_t now = qxbench::clockNanoseconds();
        if (now >= deadline) return false;
        const std::uint64_t step = qxbench::wasteStep();
        // The clock moves with the guard released: what a clock listener does (a virtual board
        // raising an interrupt) may signal this very object, and so may the interrupt the waiting
        // thread takes meanwhile.
        guard.unlock();
        qxbench::advanceClock(step == 0 || step > deadline - now ? deadline - now : step);
        qxbench::detail::deliverWhileWaiting();
        std::this_thread::yield();
        guard.lock();
    }
}

}  // namespace qxdub
