// One source of a counter: tGi_Interrupt1 (0x2C) acknowledges and enables, tGi_Interrupt2 (0x30)
// disables.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3BlockInterruptController.h"
#include "qxkdx3/tCounter.gen.h"

namespace nQXKDX3100 {

// The block's table and registers, defined with the controller.
struct tKDX3CounterInterruptSources;

class tKDX3CounterInterruptController : public tKDX3BlockInterruptController<tCounter, tKDX3CounterInterruptSources> {
};

extern template class tKDX3BlockInterruptController<tCounter, tKDX3CounterInterruptSources>;

}  // namespace nQXKDX3100
