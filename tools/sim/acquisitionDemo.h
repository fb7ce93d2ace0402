// The demo's analog input through the primitives: on a virtual Zenk board with its interrupt wiring
// attached, the board's analog-input subsystem runs a finite three-channel scan (front end and
// timing controller committed, armed and started as the supervisors would) into host memory, and
// the values are printed. True when host memory holds every sample in channel order, the terminal
// count came through the interrupt path and nothing is left behind.
#pragma once

namespace qxsim {

bool runAcquisitionDemo();

}  // namespace qxsim
