#include <qx/bench/clock.h>

#include <atomic>

namespace qxbench {
namespace {
constexpr std::uint64_t kDefaultWasteStep = 1000;
std::atomic<std::uint64_t> gNow{0};
std::atomic<std::uint64_t> gStep{kDefaultWasteStep};
}  // namespace

std::uint64_t clockNanoseconds() { return gNow; }
void advanceClock(std::uint64_t nanoseconds) { gNow += nanoseconds; }
void resetClock() {
    gNow = 0;
    gStep = kDefaultWasteStep;
}
void setWasteStep(std::uint64_t nanoseconds) { gStep = nanoseconds; }
std::uint64_t wasteStep() { return gStep; }
void wasteTime() { gNow += gStep; }

}  // namespace qxbench
