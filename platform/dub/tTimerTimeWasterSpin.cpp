/*
 * Spends time on the hand clock like the sleep waster, but asks neither for the execution level
 * nor for the sleep permission.
 */
#include "statusCode.h"
#include "timerSettings.h"

#include <qx/dub/timer.h>

tTimerTimeUnit tTimerTimeWasterSpin::getResolutionTimeUnit(std::int32_t* status) const {
    if (qxdub::holdsError(status)) return static_cast<tTimerTimeUnit>(0);
    return kTimerTimeUnitNanoseconds;
}

void tTimerTimeWasterSpin::sleep(std::uint64_t amount, tTimerTimeUnit unit, std::int32_t* status) const {
    if (qxdub::holdsError(status)) return;
    const std::uint64_t ns = tTimerUtility::convert(amount, unit, kTimerTimeUnitNanoseconds, status);
    // A unit that convert() refuses shows up here, before time is spent.
    if (qxdub::holdsError(status)) return;
    qxdub::wasteFor(ns);
}

bool tTimerTimeWasterSpin::canSleepNow(std::int32_t* status) const { return !qxdub::holdsError(status); }
