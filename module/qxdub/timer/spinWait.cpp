/*
 * Builds a timeout of count nanoseconds and spins until it has passed, handing the caller's status
 * code to both the construction and the wait.
 */
#include "qxdub/timer/spinWait.h"

#include "qxdub/timer/tTimerTimeout.h"

void spinWait(std::int32_t count, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // Sign-extended, a negative count would spin for centuries.
    const std::uint64_t nanoseconds = count > 0 ? static_cast<std::uint64_t>(count) : 0;
    tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebasePrecise> timeout(nanoseconds, kTimerTimeUnitNanoseconds, 1,
                                                                       &status.code);
    timeout.waitForTimeout(&status.code);
}
