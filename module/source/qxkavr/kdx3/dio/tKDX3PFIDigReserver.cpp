/*
 * Translates each set bit of a mask into a terminal name and reserves or releases those terminals
 * one at a time. Both directions go through lineName, so a bit means the same terminal in each,
 * and reserveLines undoes a partial reservation by calling releaseLines.
 */
#include "source/qxkavr/kdx3/dio/tKDX3PFIDigReserver.h"

#include "qxadub/protons/containers/tBasicString.h"
#include "qxyorrel/status/tGenericStatusDescription.h"
#include "source/qxkavr/kdx3/dio/pfiLineNames.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatusRef.h"

#include <qx/brun/tUsageType.h>
#include <qx/gox/terminalReservation.h>

#include <cstring>

namespace nQXVEXOR100 {

namespace {

using nQXHLOG100::tStatus2;
using namespace nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("qxkavr/kdx3/dio/tKDX3PFIDigReserver");

// The name as a string of the module's allocator; a failed copy reports -50352 on a clean status.
void nameString(const char* name, nQXADUB000::tString& text, tStatus2& status) {
    text.assign(name, name + std::strlen(name));
    if (text.allocationFailed()) nQXQuarl000::tStatusRef(status).merge(kOutOfMemory);
}

}  // namespace

void* tKDX3PFIDigReserver::operator new(std::size_t size, tStatus2& status) noexcept {
    if (status.isFatal()) return nullptr;
    std::int32_t code = 0;
    void* memory = _memNewUsingCRT(size, 0, &code);
    if (memory == nullptr) nQXQuarl000::tStatusRef(status).merge(code < 0 ? code : kOutOfMemory);
    return memory;
}

tKDX3PFIDigReserver::tKDX3PFIDigReserver(const nQXVUX100::tGUID& device, const std::uint32_t* indexMap,
                                         std::int32_t count, tStatus2&)
    : device_(device), indexMap_(indexMap), count_(count) {}

// Without a map bit 3 is PFI3; with a map whose entry 3 is 7 it is PFI7. The map is read without a
// look at count_, so it needs an entry for each bit that can be set among the lower 16.
const char* tKDX3PFIDigReserver::lineName(std::uint32_t bit, tStatus2& status) const {
    const std::uint32_t entry = indexMap_ != nullptr ? indexMap_[bit] : bit;
    if (entry >= kPFILineCount) {
        kSource.report(status, kInvalidArgument, kIndexOutOfRangeLine);
        return nullptr;
    }
    return pfiLineNames[entry];
}

void tKDX3PFIDigReserver::reserveLines(std::uint32_t lineMask, tStatus2& status) {
    if (status.isFatal()) return;
    // Collects only the bits whose terminal was really reserved. With mask 0x7 and PFI2 refused it
    // ends as 0x3, and just PFI0 and PFI1 are given back.
    std::uint32_t taken = 0;
    const char* failedName = nullptr;
    for (std::uint32_t bit = 0; bit < kPFILineCount && status.isNotFatal(); ++bit) {
        if ((lineMask & (1u << bit)) == 0) continue;
        failedName = lineName(bit, status);
        if (failedName == nullptr) break;
        nQXADUB000::tString name;
        nameString(failedName, name, status);
        if (status.isNotFatal()) nQXGOX100::reserveTerminal(device_, name.c_str(), status);
        if (status.isNotFatal()) taken |= 1u << bit;
    }
    if (status.isNotFatal()) return;
    nQXYORREL_1_0::tGenericStatusDescription description;
    description.set(nQXBRUN100::kUsageDeviceGUID, device_);
    nQXADUB000::tString text;
    if (failedName != nullptr) {
        // Kept apart and dropped: a failed copy of the name must not displace the report made
        // below.
        tStatus2 own;
        nameString(failedName, text, own);
    }
    description.set(nQXBRUN100::kUsageText, text);
    // Whatever stopped the loop, even an index map entry out of range, is replaced by the one
    // report of a refused terminal.
    status.clear();
    kSource.report(status, kTerminalReserved, kTerminalRefusedLine, description);
    // Errors while giving lines back are not merged, so the caller sees the refusal alone.
    tStatus2 local;
    releaseLines(taken, local);
}

void tKDX3PFIDigReserver::releaseLines(std::uint32_t lineMask, tStatus2& status) {
    for (std::uint32_t bit = 0; bit < kPFILineCount; ++bit) {
        if ((lineMask & (1u << bit)) == 0) continue;
        tStatus2 local;
        const char* entry = lineName(bit, local);
        nQXADUB000::tString name;
        if (entry != nullptr) nameString(entry, name, local);
        nQXGOX100::releaseTerminal(device_, name.c_str(), local);
        status.assign(local);
    }
}

}  // namespace nQXVEXOR100
