/*
 * Refuses to start the correlated output while an expired watchdog acts on lines that the output
 * engine owns. The watchdog callbacks and the port store their news in three atomic words, and
 * both the start and the expiry callback judge them with the same mask test. Ownership and action
 * masks are looked at afresh each time, so they may arrive before or after the expiry.
 */
#include "source/qxkavp/kdx3/cdio/tKDX3CDOTimingControllerPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxyorrel/status/tGenericStatusDescription.h"

#include <qx/brun/tUsageType.h>

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/cdio/tKDX3CDOTimingControllerPrimitive");
constexpr std::uint32_t kStartRefusedLine = 68;
constexpr std::uint32_t kExpiredLine = 91;

}  // namespace

tKDX3CDOTimingControllerPrimitive::tKDX3CDOTimingControllerPrimitive(
    const nQXVEXORLP100::tDeviceCaps* caps, nQXKDX3100::tKDX3OutTimerHelper* helper, tKDX3DOTranslator* translator,
    tKDX3CDO_FIFOPrimitive* fifo, const nQXVUX100::tGUID* deviceGUID, nQXKDX3100::tBusInterface* busInterface,
    nQXKDX3R100::tPLLPrimitive* pll, tStatus2& status)
    : tKDX3OutputTimingControllerPrimitive(caps, helper, translator, fifo, deviceGUID, busInterface, pll, status),
      correlatedLines_(0), watchdogActionMask_(0), watchdogExpired_(0) {}

tKDX3CDOTimingControllerPrimitive::~tKDX3CDOTimingControllerPrimitive() = default;

bool tKDX3CDOTimingControllerPrimitive::expirationMeetsOwnedLines() const {
    return (watchdogActionMask_.load() & correlatedLines_.load()) != 0;
}

void tKDX3CDOTimingControllerPrimitive::start(tStatus2& status) {
    if (watchdogExpired_.load() != 0 && expirationMeetsOwnedLines()) {
        // A status that is already fatal keeps its first error; the base start is skipped in
        // either case.
        if (status.isFatal()) return;
        nQXYORREL_1_0::tGenericStatusDescription description;
        if (const nQXVUX100::tGUID* const guid = getDeviceGUID())
            description.set(nQXBRUN100::kUsageDeviceGUID, *guid);
        kSource.report(status, nQXQuarl000::nStatusCode::kWatchdogExpiredOnLines, kStartRefusedLine, description);
        return;
    }
    tKDX3OutputTimingControllerPrimitive::start(status);
}

void tKDX3CDOTimingControllerPrimitive::onWatchdogExpired(tStatus2&) {
    // Marked before the early returns below, so a later start is refused even when no handler is
    // set or the lines come to overlap only afterwards.
    watchdogExpired_.store(1);
    if (!expirationMeetsOwnedLines()) return;
    iGenericErrorHandler* const handler = getGenericErrorHandler();
    if (handler == nullptr) return;
    // A status of its own keeps this error out of the caller's; it is cleared once the handler has
    // returned.
    tStatus2 expired;
    kSource.report(expired, nQXQuarl000::nStatusCode::kWatchdogExpiredOnLines, kExpiredLine);
    handler->handleError(expired);
    expired.clear();
}

void tKDX3CDOTimingControllerPrimitive::onWatchdogExpirationCleared(tStatus2& status) {
    if (!status.isFatal()) watchdogExpired_.store(0);
}

void tKDX3CDOTimingControllerPrimitive::setWatchdogLineMasks(std::uint32_t actionMask, std::uint32_t, tStatus2&) {
    watchdogActionMask_.store(actionMask);
}

void tKDX3CDOTimingControllerPrimitive::setCorrelatedOutputLines(std::uint32_t lines, tStatus2& status) {
    if (!status.isFatal()) correlatedLines_.store(lines);
}

}  // namespace nQXVEXOP100
