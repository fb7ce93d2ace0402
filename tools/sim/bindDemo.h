#pragma once

namespace qxsim {

// A virtual board of each family bound through its family driver as the framework binds it (driver by
// class name, initialize, operation 8): its catalog row, what it registered, its registrar and routing
// node, one route, operation 2 and the driver deleted with nothing left. Then an analog-input and an
// analog-output task over a Quenta board's pools, and a Solvander board whose FPGA never comes up.
// With trace, each board's identifiers in order. True when every step went as it should.
bool runBindDemo(bool trace);

}  // namespace qxsim
