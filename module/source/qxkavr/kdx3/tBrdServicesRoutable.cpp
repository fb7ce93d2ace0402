/*
 * Carries out a board-services route in two steps: the two watchdog codes first go to the watchdog
 * as a selector, then writeRoutedField handles every code that left no fatal status.
 */
#include "source/qxkavr/kdx3/tBrdServicesRoutable.h"


namespace nQXVEXOR100 {

namespace {
constexpr nQXQuarl000::tReportSource kSource("qxkavr/kdx3/tBrdServicesRoutable");
constexpr nQXQuarl000::tReportSource kMapSource("qxkdx3/tBrdServices");
constexpr std::uint32_t kSourceTooLargeLine = 86;
constexpr std::uint32_t kNoRegisterLine = 413;
constexpr std::uint32_t kTriggerSourceCode = 0x0800002E;  // watchdog configuration, field 1 (bits 0-2)
constexpr std::uint32_t kNoTriggerCode = 0x2000002E;      // watchdog configuration, field 4 (bit 8)
constexpr std::uint32_t kNoSource = 0xFFFFFFFF;
}  // namespace

void tBrdServicesRoutable::connect(std::uint32_t code, std::uint32_t source, tStatus2& status) {
    if (status.isFatal()) return;
    if (watchdog_ != nullptr) {
        if (code == kTriggerSourceCode) {
            std::uint32_t selector = source;
            // The field is three bits wide, so 7 is the largest source; a source of 9 is reported
            // and the selector becomes kNoSource instead.
            if (source > 7) {
                kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, kSourceTooLargeLine);
                selector = kNoSource;
            }
            watchdog_->setSelector(selector, status);
        } else if (code == kNoTriggerCode) {
            watchdog_->setSelector(kNoSource, status);
        }
        // An error from the watchdog step ends the route here, before the register field is
        // written.
        if (status.isFatal()) return;
    }
    writeRoutedField(code, source, status, kMapSource, kNoRegisterLine);
}

}  // namespace nQXVEXOR100
