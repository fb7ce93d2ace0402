// The real bind: a virtual Quenta board in the device tree, its family driver created by class name,
// bound, loaded with operation 8, the identifiers it registered listed in order; the analog-input
// front end and a DAC reserved from the driver's pools and released; operation 2; the driver deleted.
// True when all went as it should and nothing stayed registered.
#pragma once

namespace qxsim {

bool runDriverDemo();

}  // namespace qxsim
