// The demo's board FPGAs: a virtual Quenta and a virtual Solvander board bound through their family
// bus, which builds the FPGA access (the Solvander bus after the FPGA's ready signs), their identity
// words and a scratch round trip, with the register trace named from the maps' descriptions.
#pragma once

namespace qxsim {

// True when both boards answered as expected and nothing was left allocated.
bool runFpgaDemo();

}  // namespace qxsim
