// A callback of the output timing engine's events (updates and FIFO errors): called at deferred level,
// under the block accessor's spin lock, with the address of the event's index (update interrupts plus
// FIFO-error interrupts since they were last enabled, minus one) and 0. The scheduler library's event
// callback, so that a scheduler action can be registered as it is.
#pragma once

#include <qx/pok/tEventCallback.h>

namespace nQXVEXOP100 {

using tOutputEventCallback = nQXPOK100::tEventCallback;

}  // namespace nQXVEXOP100
