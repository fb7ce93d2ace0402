/*
 * Collects output routes in a record and hands them to the timing controller in one call. connect
 * only changes the record; nothing reaches the controller until commit, which copies all eight
 * words, including those no route has touched.
 */
#include "source/qxkavr/kdx3/output/tOutputRoutable.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOR100 {

namespace {
constexpr nQXQuarl000::tReportSource kSource("qxkavr/kdx3/output/tOutputRoutable");
constexpr std::uint32_t kNoControllerLine = 61;
}  // namespace

// Works without a controller too: a missing one is reported at commit.
void tOutputRoutable::connect(std::uint32_t code, std::uint32_t source, tStatus2& status) {
    if (status.isFatal()) return;
    record_.connect(code, static_cast<std::int32_t>(source));  // codes above 7 change nothing
}

void tOutputRoutable::commit(tStatus2& status) {
    if (status.isFatal()) return;
    if (controller_ == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoControllerLine);
        return;
    }
    // The record's words 0 to 7 are the four source and polarity pairs, in the controller's order.
    nQXVEXOP100::tOutputTimingControllerTerminals terminals;
    // The casts undo the one in connect: a source of 0xFFFFFFFF is passed to the record as -1 and
    // leaves as 0xFFFFFFFF.
    terminals.triggerSelect0Source = static_cast<std::uint32_t>(record_.route1);
    terminals.triggerSelect0Polarity = static_cast<std::uint32_t>(record_.route2);
    terminals.startSource = static_cast<std::uint32_t>(record_.route3);
    terminals.startPolarity = static_cast<std::uint32_t>(record_.route4);
    terminals.uiSource = static_cast<std::uint32_t>(record_.route5);
    terminals.uiPolarity = static_cast<std::uint32_t>(record_.route6);
    terminals.updateSource = static_cast<std::uint32_t>(record_.route7);
    terminals.updatePolarity = static_cast<std::uint32_t>(record_.route8);
    controller_->setTerminalSelections(&terminals, status);
}

}  // namespace nQXVEXOR100
