/*
 * Turns a route into a write of one trigger register field. connect() splits the route code into a
 * register id and a field id, then skips the route, refuses it or hands it to writeRoutedField().
 * Two states kept in the base class decide this: the registration flag skips a route silently,
 * while the watchdog state refuses it with an error.
 */
#include "source/qxkavr/kdx3/tTriggersRoutable.h"

#include "qxyorrel/status/tGenericStatusDescription.h"

#include <qx/brun/tUsageType.h>

namespace nQXVEXOR100 {

namespace {
constexpr nQXQuarl000::tReportSource kSource("qxkavr/kdx3/tTriggersRoutable");
constexpr nQXQuarl000::tReportSource kMapSource("qxkdx3/tTriggers");
constexpr std::uint32_t kGuardedLine = 105;
constexpr std::uint32_t kIdTooLargeLine = 180;
constexpr std::uint32_t kNoRegisterLine = 413;
constexpr std::uint32_t kHighestId = 100;
constexpr std::uint32_t kFirstPFIOutputSelect = 41;  // PFI line i's output select is register 41 + i
constexpr std::uint32_t kPFILines = 16;
constexpr std::uint32_t kPFIDirection = 26;
constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
}  // namespace

// Takes a register offset, not a register id, so ids 26 and 41 to 56 go through kRegisterOffsets
// before the comparison.
bool tTriggersRoutable::isReservedTerminal(std::uint32_t key) const {
    using nQXKDX3100::tTriggers;
    if (key == tTriggers::kRegisterOffsets[kPFIDirection]) return true;
    for (std::uint32_t i = 0; i < kPFILines; ++i)
        if (key == tTriggers::kRegisterOffsets[kFirstPFIOutputSelect + i]) return true;
    return false;
}

void tTriggersRoutable::connect(std::uint32_t code, std::uint32_t source, tStatus2& status) {
    if (status.isFatal()) return;
    const std::uint32_t id = nRoutingCode::registerId(code);
    std::uint32_t key = kNoKey;
    if (id > kHighestId) kMapSource.report(status, nQXQuarl000::nStatusCode::kOutOfRange, kIdTooLargeLine);
    else key = nQXKDX3100::tTriggers::kRegisterOffsets[id];
    if (registering_ != 0 && isReservedTerminal(key)) return;
    if (isExpired() != 0 && id >= kFirstPFIOutputSelect && id < kFirstPFIOutputSelect + kPFILines &&
        (guardedLines() & (1u << (id - kFirstPFIOutputSelect))) != 0) {
        // The output-select field (1) and the whole register (field 0) both change the guarded line.
        const std::uint32_t field = nRoutingCode::fieldId(code);
        if (field == 1 || field == 0) {
            nQXYORREL_1_0::tGenericStatusDescription description;
            description.set(nQXBRUN100::kUsageDeviceGUID, device_);
            kSource.report(status, nQXQuarl000::nStatusCode::kRouteOnWatchdogGuardedLine, kGuardedLine, description);
            return;
        }
    }
    writeRoutedField(code, source, status, kMapSource, kNoRegisterLine);
}

}  // namespace nQXVEXOR100
