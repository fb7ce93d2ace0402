/*
 * Presents the hand clock as a counter whose tick size is the unit and value set for the selected
 * time base.
 */
#include "statusCode.h"
#include "timerSettings.h"

#include <qx/bench/clock.h>
#include <qx/dub/timer.h>

tTimerTimeUnit tTimerTimebase::getResolutionTimeUnit(std::int32_t* status) const {
    if (qxdub::holdsError(status)) return static_cast<tTimerTimeUnit>(0);
    return static_cast<tTimerTimeUnit>(qxdub::clockSettings(clock_).unit.load());
}

std::uint64_t tTimerTimebase::getCounterValue(std::int32_t* status) const {
    if (qxdub::holdsError(status)) return 0;
    const auto& clock = qxdub::clockSettings(clock_);
    // With the default precise setting a tick is 100 * 1 ns, so a clock at 1250 ns reads 12.
    // setTimebaseResolution() refuses a zero value or an unknown unit, either of which would make
    // this divisor 0.
    const std::uint64_t tickNs = clock.value * qxdub::unitNanoseconds(clock.unit);
    const std::uint64_t ticks = qxbench::clockNanoseconds() / tickNs;
    qxbench::wasteTime();  // the read itself takes time, so a poll on the clock alone still ends
    return ticks;
}

std::uint64_t tTimerTimebase::getResolutionValue(std::int32_t* status) const {
    if (qxdub::holdsError(status)) return 0;
    return qxdub::clockSettings(clock_).value;
}
