// The test-facing side of the platform layer: the time bases' resolutions, the sleep switch, the
// device tree and its nodes, BAR mapping outcomes and interrupt injection. The module never includes
// this header.
#pragma once

#include <qx/dub/timer.h>

#include <cstddef>
#include <cstdint>
#include <functional>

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

// ---- Sync objects -------------------------------------------------------------------------------
// Threads now inside a sync event's wait that found it unsignalled and has not returned yet (asleep,
// or moving the hand clock towards its time-out). Threads waiting for a sync lock count among
// blockedLockWaiters (kernelLayer.h).
std::size_t blockedSyncEventWaiters();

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
// whether the primary claimed it (false when nothing is registered: the line is a level, so the
// next registration queues its delivery for the pump). An interrupt raised from within
// one of the device's callbacks is delivered after the current one. A test that calls it stands where
// the device's interrupt line is: the delivery is at once.
bool raiseInterrupt(iDeviceNode* node);

// The interrupt lines of virtual boards. A board asserts its line from inside a register access or a
// move of the clock; the bench queues the delivery (the board's own call, which raises the device's
// interrupt and answers whether it did: a level that fell meanwhile is not delivered) and runs it later, on a thread that pumps the queue, so that no handler runs nested in
// the access that asserted it. One delivery per owner waits at a time: a line asserted again before
// its delivery ran is the same interrupt. cancelInterrupts drops the owner's waiting delivery and waits
// for one in progress on another thread; the owner calls it before it goes.
void queueInterrupt(const void* owner, std::function<bool()> delivery);
void cancelInterrupts(const void* owner);

// Runs the queued deliveries, in the order queued, on the calling thread, also those queued while it
// runs; returns how many delivered an interrupt. Tests and the demo call it where a device would have interrupted the
// processor after the access that raised the interrupt. Called from within a delivery it does nothing
// (the outer pump goes on). A storm, a line that is asserted again by every delivery of it without
// end, is a recorded failure after kInterruptStorm deliveries in one call, and the queue is dropped.
std::size_t deliverPendingInterrupts();
inline constexpr std::size_t kInterruptStorm = 4096;

// Threads blocked in a sync object's wait without time-out (an event's or a lock's), so that a test
// knows a waiter sleeps before it wakes it.
std::size_t blockedSyncWaiters();

// The module's thread also takes interrupts while it waits, as a processor would: each spin, yield,
// sleep, time-base read or timed wait that moves the hand clock pumps the queue, and so does a wait
// without time-out before it blocks, when the thread runs at thread level and holds no spin lock. A
// test's own moves of the clock (advanceClock) do not pump.

}  // namespace qxbench
