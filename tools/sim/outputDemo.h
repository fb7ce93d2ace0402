// The demo's analog output: on a virtual board, the analog-output block's out-timer is programmed
// through the block's programming helpers as the output timing controller does it, a two-channel
// waveform of three passes of four updates is written into the AO FIFO, the engine runs it out on the
// hand clock, and each DAC's history and the update count are printed. True when both DACs took
// their samples in order and in full, the terminal count came and nothing is left behind.
#pragma once

namespace qxsim {

bool runOutputDemo();

}  // namespace qxsim
