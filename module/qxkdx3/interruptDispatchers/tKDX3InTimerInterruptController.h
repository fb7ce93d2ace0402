// One source of an input timer: acknowledged and enabled through tInterrupt1, disabled through
// tInterrupt2 of the timer (sub-map base + 0x2C and + 0x30).
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3BlockInterruptController.h"
#include "qxkdx3/tInTimer.gen.h"

namespace nQXKDX3100 {

// The block's table and registers, defined with the controller.
struct tKDX3InTimerInterruptSources;

// The pair of interrupt registers of an input timer, which the analog- and digital-input controllers
// write for their own sources as well.
using tInTimerInterruptRegisters =
    tInterruptRegisterPair<&tInTimer::Interrupt1_Register, &tInTimer::Interrupt2_Register>;

class tKDX3InTimerInterruptController : public tKDX3BlockInterruptController<tInTimer, tKDX3InTimerInterruptSources> {
};

extern template class tKDX3BlockInterruptController<tInTimer, tKDX3InTimerInterruptSources>;

}  // namespace nQXKDX3100
