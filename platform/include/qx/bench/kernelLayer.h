// The test-facing side of the kernel abstraction layer: steering and watching its events, threads,
// pages, scatter-gather lists and debugger output. The module never includes this header.
#pragma once

#include <qx/wep/wepPageList.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qxbench {

// Puts every switch below back to its default (live page lists and threads are left alone).
void resetKernelLayer();

// ---- Events --------------------------------------------------------------------------------------
// Interrupts the thread with that identifier (nQXWEP100_getThreadID): its current interruptible wait,
// or its next one, returns interrupted. Plain and timed non-interruptible waits ignore it.
void interruptThread(std::uint64_t threadID);
// Threads now inside an event wait that has not returned yet.
std::size_t blockedEventWaiters();
// A wait that is not released within this much real time is abandoned: it records a failure and
// returns nQXWEP_kEventAbandoned, so a wait that nobody will release cannot hang a test
// (default 10 seconds). Timed waits move the hand clock by the waste step each time they look at
// the event, so they reach their deadline on their own unless a test advances the clock first.
void setEventWatchdog(std::uint64_t milliseconds);

// ---- Locks -------------------------------------------------------------------------------------
// Spin locks the calling thread holds now.
std::size_t spinLocksHeld();
// Threads now waiting to take a lock that another thread holds: a spin lock or mutex of this layer,
// or a sync lock of the platform layer.
std::size_t blockedLockWaiters();

// ---- Threads -------------------------------------------------------------------------------------
// Name the calling thread was started with by nQXWEP250_createNamedThread (empty for other threads).
std::string currentThreadName();
// Threads now inside nQXWEP200_joinThread, waiting for the joined thread to end.
std::size_t joiningThreads();
// Kernel threads started by nQXWEP250_createNamedThread since the process began.
std::uint64_t startedThreads();

// ---- Pages ---------------------------------------------------------------------------------------
// A page list's pages lie in runs that are contiguous on the bus, with a gap of one page between
// runs. Run lengths follow the pattern, from its start for every list, cycled (default {3, 1, 2}).
// A pattern of one large run makes lists contiguous.
void setPageRuns(std::vector<std::uint32_t> pagesPerRun);
// New pages lie above 4 GB (default: below). Lists created with nQXWEP_kPagesBelow4G stay below.
void setPagesAbove4G(bool above);
// The next page list starts at this bus address (page aligned), whatever the other switches say;
// once. Pages of live lists are never reused: a run that would overlap one moves past it.
void placeNextPagesAt(std::uint64_t busAddress);
// What nQXWEP200_isAddressableMemOver4G answers (default false).
void setAddressableMemOver4G(bool present);

struct tPageListInfo {
    std::uint64_t pages;
    std::uint32_t flags;
    std::int64_t numaNode;       // -1 when created without a node
    std::size_t kernelMappings;  // mappings not yet unmapped, single-page ones included
};
bool describePageList(const nQXWEP_tPageList* list, tPageListInfo& info);

// A device's view of host memory: copies between a buffer and the pages at a bus address. A range
// that is not wholly inside the pages of live page lists records a failure and copies nothing.
bool dmaRead(std::uint64_t busAddress, void* buffer, std::size_t bytes);
bool dmaWrite(std::uint64_t busAddress, const void* buffer, std::size_t bytes);

// ---- Scatter-gather lists -----------------------------------------------------------------------
// The next nQXWEP220_tSGL_map returns this code and maps nothing (0: no fault).
void failNextSGLMap(std::int32_t kernelCode);

// ---- Debugger ------------------------------------------------------------------------------------
// Lines given to nQXWEP100_printToDebugger, as given, oldest first; taking them empties the capture.
std::vector<std::string> takeDebuggerLines();
// Also writes each line to standard output (default off; the demo turns it on).
void setDebuggerEcho(bool echo);

}  // namespace qxbench
