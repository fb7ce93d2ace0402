/*
 * Instantiates the stopwatch once per time base, matching the header's extern declarations.
 */
#include "qxdub/timer/tTimer.h"

template class tTimer<tTimerTimebaseEfficient>;
template class tTimer<tTimerTimebasePrecise>;
