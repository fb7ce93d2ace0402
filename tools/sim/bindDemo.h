#pragma once

namespace qxsim {

// A virtual Quenta board bound through its family driver as the framework binds it (driver by class
// name, initialize, operation 8), its routing node and two routes, an analog-input and an
// analog-output task over the driver's pools, operation 2 and the driver deleted; then a Solvander
// board whose FPGA never comes up. True when every step went as it should.
bool runBindDemo();

}  // namespace qxsim
