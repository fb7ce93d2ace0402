/*
 * Counts allocation attempts, live blocks and the largest size asked for, and can make one chosen
 * attempt fail. An allocator asks allocationMayProceed first, then reports the block it made and
 * later its release.
 */
#include "allocationFaults.h"

#include <qx/bench/testbench.h>

#include <atomic>

namespace qxbench {
namespace {
std::atomic<std::uint64_t> gAttempts{0};
std::atomic<std::uint64_t> gFailAt{0};  // 0: no fault armed
std::atomic<std::int64_t> gLive{0};
std::atomic<std::size_t> gLargest{0};
}  // namespace

void failNthAllocation(std::uint64_t n) {
    gAttempts = 0;
    gFailAt = n;
}

void clearAllocationFaults() {
    gAttempts = 0;
    gFailAt = 0;
}

std::uint64_t allocationAttempts() { return gAttempts; }
std::int64_t liveAllocations() { return gLive; }
std::size_t largestAllocationRequest() { return gLargest; }
void resetLargestAllocationRequest() { gLargest = 0; }

namespace detail {
bool allocationMayProceed() {
    // Attempts count from 1 after arming: with 3 armed, attempts 1 and 2 pass, 3 fails and 4
    // passes again.
    const std::uint64_t attempt = ++gAttempts;
    return gFailAt == 0 || attempt != gFailAt;
}
void allocationMade() { ++gLive; }
void allocationRequested(std::size_t bytes) {
    std::size_t seen = gLargest;
    // A failed exchange reloads seen, so the loop also ends when another thread has stored a size
    // at least as large.
    while (bytes > seen && !gLargest.compare_exchange_weak(seen, bytes)) {
    }
}
void allocationFreed() { --gLive; }
}  // namespace detail

}  // namespace qxbench
