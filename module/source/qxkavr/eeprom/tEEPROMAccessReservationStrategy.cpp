/*
 * Grants the calibration storage to one holder at a time through a single atomic word, 0 when free
 * and 1 when held, which reserve sets and release clears.
 */
#include "source/qxkavr/eeprom/tEEPROMAccessReservationStrategy.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOR100 {

namespace {
constexpr nQXQuarl000::tReportSource kSource("qxkavr/eeprom/tEEPROMAccessReservationStrategy");
}  // namespace

bool tEEPROMAccessReservationStrategy::reserve(const nQXVEN100::iResourceIdentifier*, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return false;
    // The exchange returns the old value, so 0 means this call took the word.
    if (held_.compareExchange(0, 1) == 0) return true;
    kSource.report(status, nQXQuarl000::nStatusCode::kResourceReserved, kReservedLine);
    return false;
}

void tEEPROMAccessReservationStrategy::release(const nQXVEN100::iResourceIdentifier*, nQXHLOG100::tStatus2&) {
    held_.store(0);
}

}  // namespace nQXVEXOR100
