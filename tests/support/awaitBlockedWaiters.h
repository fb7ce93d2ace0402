// Real-time waits for what another thread brings about: a condition, or a number of threads blocked
// in the platform's waits. Each gives up after 5 seconds and then answers false, so a test that waits
// for a thread to block asserts it instead of sleeping and hoping.
#pragma once

#include <qx/bench/dubBench.h>
#include <qx/bench/kernelLayer.h>

#include <chrono>
#include <cstddef>
#include <thread>

namespace qxtest {

template <typename tCondition> bool eventually(tCondition condition) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::yield();
    }
    return true;
}

// Exactly count threads blocked in the platform's sync-object waits without time-out.
inline bool awaitBlockedSyncWaiters(std::size_t count) {
    return eventually([count] { return qxbench::blockedSyncWaiters() == count; });
}

// Exactly count threads blocked in kernel-layer event waits.
inline bool awaitBlockedWaiters(std::size_t count) {
    return eventually([count] { return qxbench::blockedEventWaiters() == count; });
}

// Exactly count threads inside waits on platform sync events that found them unsignalled.
inline bool awaitBlockedSyncEventWaiters(std::size_t count) {
    return eventually([count] { return qxbench::blockedSyncEventWaiters() == count; });
}

// Exactly count threads waiting for a lock another thread holds (spin lock, mutex or sync lock).
inline bool awaitBlockedLockWaiters(std::size_t count) {
    return eventually([count] { return qxbench::blockedLockWaiters() == count; });
}

// Exactly count threads inside a join, waiting for the joined thread to end.
inline bool awaitJoiningThreads(std::size_t count) {
    return eventually([count] { return qxbench::joiningThreads() == count; });
}

}  // namespace qxtest
