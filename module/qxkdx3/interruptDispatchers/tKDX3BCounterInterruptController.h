// One source of a counter as the B-counter dispatcher sees it (1, 3, 6), through tGi_Interrupt1 and
// tGi_Interrupt2. Enabling source 6 writes its acknowledge bit with its enable bit 0x200, the bit
// its disable value clears.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3BlockInterruptController.h"
#include "qxkdx3/tCounter.gen.h"

namespace nQXKDX3100 {

// The block's table and registers, defined with the controller.
struct tKDX3BCounterInterruptSources;

class tKDX3BCounterInterruptController
    : public tKDX3BlockInterruptController<tCounter, tKDX3BCounterInterruptSources> {};

extern template class tKDX3BlockInterruptController<tCounter, tKDX3BCounterInterruptSources>;

}  // namespace nQXKDX3100
