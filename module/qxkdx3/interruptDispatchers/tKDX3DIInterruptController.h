// One digital-input source of its own: the change-detection sources 0 and 1 through
// tDI_ChangeDetectIRQ (0x24) alone, sources 8, 13 and 15 through the interrupt registers of the
// block's input timer (0x5C and 0x60 of the digital-input window).
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3BlockInterruptController.h"
#include "qxkdx3/tDI.gen.h"

namespace nQXKDX3100 {

// The block's table and registers, defined with the controller.
struct tKDX3DIInterruptSources;

class tKDX3DIInterruptController : public tKDX3BlockInterruptController<tDI, tKDX3DIInterruptSources> {};

extern template class tKDX3BlockInterruptController<tDI, tKDX3DIInterruptSources>;

}  // namespace nQXKDX3100
