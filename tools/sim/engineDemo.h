// The demo's analog-input timing engine: a finite three-channel scan on a virtual board, whose sample
// clocks fill the analog-input data FIFO, which stream circuit 0 drains through DMA channel 0 into
// host memory. True when host memory holds every sample in channel order.
#pragma once

namespace qxsim {

bool runEngineDemo();

}  // namespace qxsim
