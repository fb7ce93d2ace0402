/*
 * Reads the tick count afresh on each call, but keeps the tick length in one module-wide record
 * that getTimerTicks returns by reference, filled by initializeTimerTicks.
 */
#include "qxadub/quarks/timer.h"

#include <qx/wep/wepTime.h>

namespace nQXVEXOR100::nQXADUB000 {
namespace {
tTimerTicks gTimerTicks;  // zero until initializeTimerTicks runs
}  // namespace

std::uint64_t getTimerCount() { return nQXWEP110_getTimerCount(); }

void initializeTimerTicks() {
    gTimerTicks.interval = nQXWEP100_getTimerInterval();
    gTimerTicks.conversionFactor = 1;
    gTimerTicks.initialized = true;
}

const tTimerTicks& getTimerTicks() { return gTimerTicks; }

}  // namespace nQXVEXOR100::nQXADUB000
