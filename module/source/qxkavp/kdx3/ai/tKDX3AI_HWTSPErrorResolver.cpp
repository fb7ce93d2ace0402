/*
 * Maps the flag bits of a pushed status word to one reported error code, ignoring the counter and
 * ring-record arguments.
 */
#include "source/qxkavp/kdx3/ai/tKDX3AI_HWTSPErrorResolver.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tKDX3AI_HWTSPErrorResolver");
constexpr std::uint32_t kScanOverrunLine = 37;
constexpr std::uint32_t kOverrunLine = 42;
constexpr std::uint32_t kDataLostLine = 47;

}  // namespace

void tKDX3AI_HWTSPErrorResolver::resolveError(std::uint32_t pushedWord, std::uint32_t, std::uint32_t,
                                              nQXHLOG100::tStatus2& status) {
    using namespace nQXQuarl000::nStatusCode;
    // At most one error is reported per word, so the order of the tests is the priority: 0x5000000
    // holds both the scan-overrun and lost-point bits and yields only the scan overrun.
    if ((pushedWord & kScanOverrunBit) != 0) {
        kSource.report(status, kAIScanOverrun, kScanOverrunLine);
    } else if ((pushedWord & kOverrunBit) != 0) {
        kSource.report(status, kAIOverrun, kOverrunLine);
    } else if ((pushedWord & kDataLostBit) != 0) {
        kSource.report(status, kSinglePointDataLost, kDataLostLine);
    }
}

}  // namespace nQXVEXOP100
