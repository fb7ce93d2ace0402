// Real-time waits until exactly count threads are blocked in the kernel layer's event waits, or in
// the platform's sync-object waits without time-out; false after 5 seconds.
#pragma once

#include <qx/bench/dubBench.h>
#include <qx/bench/kernelLayer.h>

#include <chrono>
#include <cstddef>
#include <thread>

namespace qxtest {

namespace detail {
template <typename tCount> bool awaitCount(std::size_t count, tCount current) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (current() != count) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
}  // namespace detail

inline bool awaitBlockedWaiters(std::size_t count) { return detail::awaitCount(count, qxbench::blockedEventWaiters); }
inline bool awaitBlockedSyncWaiters(std::size_t count) { return detail::awaitCount(count, qxbench::blockedSyncWaiters); }

}  // namespace qxtest
