// The test-facing side of the platform layer: the time bases' resolutions, the sleep switch, the
// device tree and its nodes, BAR mapping outcomes and interrupt injection. The module never includes
// this header.
#pragma once

#include <qx/dub/timer.h>

#include <cstddef>
#include <cstdint>

class iDeviceNode;

namespace qxbench {

class tRegisterFile;

// ---- Time bases and sleeping ----------------------------------------------------------------------
enum class tTimebase : std::uint8_t { kEfficient, kPrecise };
// One tick of the time base becomes value units; an unusable pair (unit outside 1-4, value 0, a tick
// beyond the uint64 range of nanoseconds) is recorded as a failure and changes nothing.
void setTimebaseResolution(tTimebase timebase, tTimerTimeUnit unit, std::uint64_t value);
// While false, the sleep waster's canSleepNow answers false.
void setSleepAllowed(bool allowed);
// Default resolutions (efficient: 1 ms, precise: 100 ns) and sleeping allowed.
void resetTimers();

// ---- Device tree --------------------------------------------------------------------------------
// While false, iDeviceTree::getDeviceTree answers null. The nodes stay.
void setDeviceTreePresent(bool present);

// Appends a node to the tree. The bench owns it until removeNode.
iDeviceNode* addNode(std::uint32_t kind, std::uint32_t classCode, std::uint32_t deviceNumber);
// Takes the node out of the tree. Handles still open on it are recorded as a failure; the node then
// lives on until the last one is released, without BARs.
void removeNode(iDeviceNode* node);

void setProperty(iDeviceNode* node, std::uint32_t id, std::int32_t type, const void* data, std::size_t size);
void setU32Property(iDeviceNode* node, std::uint32_t id, std::uint32_t value);  // type 0, four bytes
void setFourCharCodeProperty(iDeviceNode* node, std::uint32_t id, std::uint32_t code);
// Every later read of the property id (as a record, a 32-bit value or a four-character code) reports
// code and yields nothing; 0 ends that.
void failPropertyRead(iDeviceNode* node, std::uint32_t id, std::int32_t code);

// Gives the node a memory BAR over the register file, numbered in the order added. The file must
// outlive the node's use.
void addBAR(iDeviceNode* node, tRegisterFile& bar);
// The code that the node's BAR mappings (setMapStatus) or unmappings (setUnmapStatus) report from now
// on: an error refuses a mapping (an unmapping still takes place), a warning comes with success.
// 0 ends that.
void setMapStatus(iDeviceNode* node, std::int32_t code);
void setUnmapStatus(iDeviceNode* node, std::int32_t code);

// ---- Interrupts ---------------------------------------------------------------------------------
// Raises the device's interrupt: calls the registered primary resolver at interrupt level and, when it
// claims the interrupt, the secondary resolver at deferred level, on the calling thread. Returns
// whether the primary claimed it (false when nothing is registered). An interrupt raised from within
// one of the device's callbacks is delivered after the current one.
bool raiseInterrupt(iDeviceNode* node);

// Delivers the interrupts that virtual boards have raised and not yet delivered, in the order
// raised, on the calling thread; returns how many were delivered. Tests and the demo call it where a
// device would have interrupted the processor after the access that raised the interrupt.
std::size_t deliverPendingInterrupts();

}  // namespace qxbench
