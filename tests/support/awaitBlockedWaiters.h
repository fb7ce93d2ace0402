// Real-time wait until exactly count threads are blocked in event waits; false after 5 seconds.
#pragma once

#include <qx/bench/kernelLayer.h>

#include <chrono>
#include <cstddef>
#include <thread>

namespace qxtest {

inline bool awaitBlockedWaiters(std::size_t count) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (qxbench::blockedEventWaiters() != count) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace qxtest
