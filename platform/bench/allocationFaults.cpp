#include "allocationFaults.h"

#include <qx/bench/testbench.h>

#include <atomic>

namespace qxbench {
namespace {
std::atomic<std::uint64_t> gAttempts{0};
std::atomic<std::uint64_t> gFailAt{0};  // 0: no fault armed
std::atomic<std::int64_t> gLive{0};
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

namespace detail {
bool allocationMayProceed() {
    const std::uint64_t attempt = ++gAttempts;
    return gFailAt == 0 || attempt != gFailAt;
}
void allocationMade() { ++gLive; }
void allocationFreed() { --gLive; }
}  // namespace detail

}  // namespace qxbench
