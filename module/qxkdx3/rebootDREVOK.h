// The DREVOK bridge reboot, run by a device reset while no bus object exists: it opens the device,
// maps the bridge's registers for the duration of the call, makes the two handshakes over the
// bridge's indirect configuration path, clears the bridge's windows and a few of its registers,
// reprograms the configuration-port block with its fixed settings, starts the reboot through register
// 0x58 and waits for the bridge's answer there. On a simulated device it does nothing.
#pragma once

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

class iDeviceNode;

namespace nQXKDX3100 {

// firstStage non-zero adds the route-2 handshake; timeout bounds the wait for the bridge's answer,
// in seconds. Every path after the handle was opened unmaps the bridge and releases the handle. No
// node, or no handle opened on it, is -50004 (unless opening reported its own error).
void rebootDREVOK(std::uint32_t simulated, iDeviceNode* node, std::uint32_t mapSize, std::uint32_t firstStage,
                  nQXHLOG100::tStatus2& status, std::uint32_t timeout);

// Waits (up to a second, giving up the processor between reads) until read-agent mutex 0 (register
// 0x740) grants the bridge's indirect configuration path: bit 0 reads 1. bridgeBase points at the
// variable that holds the mapped base; without either, -50004 and nothing is read.
void waitConfigAccessIdle(void* const* bridgeBase, nQXHLOG100::tStatus2& status);

}  // namespace nQXKDX3100
