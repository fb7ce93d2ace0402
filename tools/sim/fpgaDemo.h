// The demo's board FPGAs: a virtual Quenta and a virtual Solvander board bound through their bus, the
// FPGA access built over each as board composition builds it, their identity words and a scratch
// round trip, with the register trace named from the maps' descriptions.
#pragma once

namespace qxsim {

// True when both boards answered as expected and nothing was left allocated.
bool runFpgaDemo();

}  // namespace qxsim
