// The wait for a board FPGA that configures itself after power-up (Solvander, Tarvel): one sleeping
// time-out of 15 seconds covers four steps through the bridge's registers: the reboot state reads 2;
// the FPGA-loading status shows its configured bit; a read command of route 2's register 0 is issued
// on the indirect configuration path; its data register's low byte reads at least 0xF0. Each poll
// sleeps 10 milliseconds between reads. A step after the time-out still reads once.
#pragma once

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

// True when the FPGA is ready: every condition held at its last read, also one met only after the
// time-out had passed. False when one still failed then, and under an error status or without a
// bridge (nothing is read then).
// A timer error lands in the status as a plain code. bridgeBase: the mapped bridge window.
bool waitForBoardFpga(void* bridgeBase, nQXHLOG100::tStatus2& status);

}  // namespace nQXVEXOP100
