// The demo's Tarvel board: the analog-output subsystem of a virtual Tarvel board with eight DACs in two
// banks of four, over the board FPGA's map and its own status-push memory. The subsystem's first
// strobe sets every DAC; then its single-point controller, paced by its timing controller on the
// KDX3's out-timer, writes one update per loop pass, and the DAC values are printed per update. True
// when every DAC showed its codes at the right update and nothing was left.
#pragma once

namespace qxsim {

bool runTarvelDemo();

}  // namespace qxsim
