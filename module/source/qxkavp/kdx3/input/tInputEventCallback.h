// A callback of the input timing controller's start and stop events: called at deferred level, under
// the block accessor's spin lock, with the address of the event's count (events before this one) and
// the argument registered with it. The scheduler library's event callback, so that a scheduler action
// can be registered as it is.
#pragma once

#include <qx/pok/tEventCallback.h>

namespace nQXVEXOP100 {

using tInputEventCallback = nQXPOK100::tEventCallback;

}  // namespace nQXVEXOP100
