// Routing library: the named terminals of a device (the PFI lines and the other routable pins) that
// one user at a time may hold, as the digital line reservers take them. They share the library's one
// registry (qx/gox/terminalRegistry.h) with route registration, so a terminal either holds is refused
// to the other.
//
// - reserveTerminal holds the terminal for the caller; a terminal held already (by a reserver or by
//   route registration) is refused with -50103 and stays with its holder; a null or empty name
//   -50004; memory that cannot be had -50352.
// - releaseTerminal gives a held line back; one that is not held, or that route registration holds,
//   reports -50150.
// Both return at once when the status holds an error, and are safe from several threads.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/vux/tGUID.h>

#include <cstddef>

namespace nQXGOX100 {

void reserveTerminal(const nQXVUX100::tGUID& device, const char* name, nQXHLOG100::tStatus2& status);
void releaseTerminal(const nQXVUX100::tGUID& device, const char* name, nQXHLOG100::tStatus2& status);

}  // namespace nQXGOX100

namespace qxbench {

// Test side: whether the terminal is held, how many are held over all devices, and dropping them all.
bool isTerminalReserved(const nQXVUX100::tGUID& device, const char* name);
std::size_t reservedTerminals();
void clearTerminalReservations();

}  // namespace qxbench
