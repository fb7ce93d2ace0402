/*
 * Sleeps by moving the hand clock instead of blocking the host thread, and does so at thread level
 * while the bench allows sleeping.
 */
#include "statusCode.h"
#include "timerSettings.h"

#include <qx/bench/executionLevel.h>
#include <qx/bench/testbench.h>
#include <qx/dub/timer.h>

tTimerTimeUnit tTimerTimeWasterSleep::getResolutionTimeUnit(std::int32_t* status) const {
    if (qxdub::holdsError(status)) return static_cast<tTimerTimeUnit>(0);
    return kTimerTimeUnitMilliseconds;
}

void tTimerTimeWasterSleep::sleep(std::uint64_t amount, tTimerTimeUnit unit, std::int32_t* status) const {
    if (qxdub::holdsError(status)) return;
    const std::uint64_t ns = tTimerUtility::convert(amount, unit, kTimerTimeUnitNanoseconds, status);
    // convert() reports an unknown unit through the status, so it is checked again before any time
    // is spent.
    if (qxdub::holdsError(status)) return;
    if (!canSleepNow(status)) {
        qxbench::reportFailure("sleep where the thread cannot sleep now");
        // Even a refused sleep costs one waste step, so a caller that retries still moves the
        // clock.
        qxdub::wasteFor(0);
        return;
    }
    qxdub::wasteFor(ns);
}

bool tTimerTimeWasterSleep::canSleepNow(std::int32_t* status) const {
    if (qxdub::holdsError(status)) return false;
    return qxdub::sleepAllowed() && qxbench::executionLevel() == qxbench::tExecutionLevel::kThread;
}
