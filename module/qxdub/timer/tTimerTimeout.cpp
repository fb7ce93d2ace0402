/*
 * Instantiates the time-out timer for each pairing of the two wasters with the two time bases.
 */
#include "qxdub/timer/tTimerTimeout.h"

template class tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient>;
template class tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebasePrecise>;
template class tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebaseEfficient>;
template class tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebasePrecise>;
