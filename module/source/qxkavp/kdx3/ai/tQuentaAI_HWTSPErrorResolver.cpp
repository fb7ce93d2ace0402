/*
 * Checks for overwritten points before the KDX3 flags, so lost data is reported in preference to
 * anything the base would find.
 */
#include "source/qxkavp/kdx3/ai/tQuentaAI_HWTSPErrorResolver.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tQuentaAI_HWTSPErrorResolver");
constexpr std::uint32_t kOverwrittenLine = 51;
constexpr std::uint32_t kCounterMask = 0xFFFFFF;

}  // namespace

// Example across the wrap: pushedWord 0xFFFFFE and counter 0x000002 are 4 apart, so a ring of 4
// records passes and a ring of 3 reports the loss.
void tQuentaAI_HWTSPErrorResolver::resolveError(std::uint32_t pushedWord, std::uint32_t counter,
                                                std::uint32_t ringRecords, nQXHLOG100::tStatus2& status) {
    // The counters are 24 bits wide and wrap; their distance is taken in that width.
    if (((counter - pushedWord) & kCounterMask) > ringRecords) {
        kSource.report(status, nQXQuarl000::nStatusCode::kSinglePointDataLost, kOverwrittenLine);
        return;
    }
    tKDX3AI_HWTSPErrorResolver::resolveError(pushedWord, counter, ringRecords, status);
}

}  // namespace nQXVEXOP100
