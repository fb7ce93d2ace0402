// The digital line reservers' calls over the routing library's one terminal registry.
#include "../statusCodes.h"

#include <qx/gox/terminalRegistry.h>
#include <qx/gox/terminalReservation.h>

namespace nQXGOX100 {

namespace {

constexpr char kFile[] = "gox/terminalReservation";
// Release compares this holder, so entries reserved under another one stay in place.
constexpr auto kHolder = nQXGOX210::tTerminalHolder::kLineReserver;
using tResult = nQXGOX210::iTerminalRegistry::tResult;

// Keeps the first error: a negative code already in the status is left alone, and only a status at
// zero or above takes the new one.
void reportError(nQXHLOG100::tStatus2& status, std::int32_t code, std::uint32_t line) {
    if (status.code < 0) return;
    nQXHLOG100::tStatus2::_setCode(&status, code, "gox", kFile, line, nullptr);
}

// The registry hands the name to strlen and strcmp unchecked, so null has to stop here.
bool validName(const char* name) { return name != nullptr && name[0] != '\0'; }

}  // namespace

// One entry per device and name: a second reservation of the same pair reports kResourceHeld, even
// when a line reserver holds the first.
void reserveTerminal(const nQXVUX100::tGUID& device, const char* name, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (!validName(name)) {
        reportError(status, qxstatus::kNullArgument, 57);
        return;
    }
    switch (nQXGOX210::terminalRegistry().reserve(device, name, kHolder)) {
    case tResult::kHeld: reportError(status, qxstatus::kResourceHeld, 64); break;
    case tResult::kNoMemory: reportError(status, qxstatus::kOutOfMemory, 70); break;
    default: break;
    }
}

void releaseTerminal(const nQXVUX100::tGUID& device, const char* name, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (!validName(name)) {
        reportError(status, qxstatus::kNullArgument, 82);
        return;
    }
    // A terminal route registration holds is not the reserver's to give back.
    if (nQXGOX210::terminalRegistry().release(device, name, kHolder) != tResult::kDone)
        reportError(status, qxstatus::kInvalidArgument, 89);
}

}  // namespace nQXGOX100

namespace qxbench {

// Answers for any holder; a null name gives false.
bool isTerminalReserved(const nQXVUX100::tGUID& device, const char* name) {
    return nQXGOX210::terminalRegistry().isReserved(device, name);
}

std::size_t reservedTerminals() { return nQXGOX210::terminalRegistry().totalReserved(); }

// Empties the shared registry for every device and holder, not just the line reservers' entries.
void clearTerminalReservations() { nQXGOX210::terminalRegistry().clear(); }

}  // namespace qxbench
