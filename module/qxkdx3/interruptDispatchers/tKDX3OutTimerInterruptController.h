// One source of an output timer: tInterrupt1 (sub-map base + 0x28) acknowledges and enables,
// tInterrupt2 (+ 0x2C) disables.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3BlockInterruptController.h"
#include "qxkdx3/tOutTimer.gen.h"

namespace nQXKDX3100 {

// The block's table and registers, defined with the controller.
struct tKDX3OutTimerInterruptSources;

class tKDX3OutTimerInterruptController
    : public tKDX3BlockInterruptController<tOutTimer, tKDX3OutTimerInterruptSources> {};

extern template class tKDX3BlockInterruptController<tOutTimer, tKDX3OutTimerInterruptSources>;

}  // namespace nQXKDX3100
