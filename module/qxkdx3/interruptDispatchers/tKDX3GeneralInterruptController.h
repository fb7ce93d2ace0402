// One general source of board services (the watchdog's): tGen_Interrupt1 (0x70) acknowledges and
// enables, tGen_Interrupt2 (0x74) disables.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3BlockInterruptController.h"
#include "qxkdx3/tBrdServices.gen.h"

namespace nQXKDX3100 {

// The block's table and registers, defined with the controller.
struct tKDX3GeneralInterruptSources;

class tKDX3GeneralInterruptController
    : public tKDX3BlockInterruptController<tBrdServices, tKDX3GeneralInterruptSources> {};

extern template class tKDX3BlockInterruptController<tBrdServices, tKDX3GeneralInterruptSources>;

}  // namespace nQXKDX3100
