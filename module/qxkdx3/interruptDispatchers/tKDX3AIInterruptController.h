// One analog-input source of its own (8, 13, 15), through the interrupt registers of the block's
// input timer (0x6C and 0x70 of the analog-input window).
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3BlockInterruptController.h"
#include "qxkdx3/tAI.gen.h"

namespace nQXKDX3100 {

// The block's table and registers, defined with the controller.
struct tKDX3AIInterruptSources;

class tKDX3AIInterruptController : public tKDX3BlockInterruptController<tAI, tKDX3AIInterruptSources> {};

extern template class tKDX3BlockInterruptController<tAI, tKDX3AIInterruptSources>;

}  // namespace nQXKDX3100
