// The tick counter runs on the hand-driven clock: one tick per millisecond of it.
#include <qx/bench/clock.h>
#include <qx/wep/wepTime.h>

namespace {
constexpr std::uint64_t kNanosecondsPerTick = 1000000;
}

extern "C" {
std::uint64_t nQXWEP110_getTimerCount(void) { return qxbench::clockNanoseconds() / kNanosecondsPerTick; }
std::uint64_t nQXWEP100_getTimerInterval(void) { return kNanosecondsPerTick / 100; }
}
