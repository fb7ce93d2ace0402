// The demo's Tarvel board: the eight DACs of a virtual Tarvel board in two banks of four, driven through
// the board FPGA's register map. The banks take their first codes from direct data at one software
// strobe; then a single-point update loop puts one sample per channel of the order into the FPGA's
// sample FIFO before each update of the KDX3's out-timer, which paces the FPGA, and the DAC values are
// printed per update. True when every DAC showed its codes at the right update and nothing was left.
#pragma once

namespace qxsim {

bool runTarvelDemo();

}  // namespace qxsim
