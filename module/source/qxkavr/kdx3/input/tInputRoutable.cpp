#include "source/qxkavr/kdx3/input/tInputRoutable.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOR100 {

namespace {
constexpr nQXQuarl000::tReportSource kSource("qxkavr/kdx3/input/tInputRoutable");
constexpr std::uint32_t kNoControllerLine = 54;
}  // namespace

void tInputRoutable::connect(std::uint32_t code, std::uint32_t source, tStatus2& status) {
    if (status.isFatal()) return;
    if (controller_ == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoControllerLine);
        return;
    }
    tKDX3InputTimingConfig* config = controller_->getRoutingConfig();
    // Codes 13, 14 and above 15 name no word of the record; the record's connect leaves them alone.
    if (config != nullptr) config->connect(code, static_cast<std::int32_t>(source));
}

}  // namespace nQXVEXOR100
