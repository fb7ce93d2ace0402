/*
 * Turns the error bits of a pushed sample word into one status code, without using the counter or
 * the ring size.
 */
#include "source/qxkavp/kdx3/cdio/tKDX3DI_HWTSPErrorResolver.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/cdio/tKDX3DI_HWTSPErrorResolver");
constexpr std::uint32_t kOverrunLine = 37;
constexpr std::uint32_t kDataLostLine = 42;

}  // namespace

void tKDX3DI_HWTSPErrorResolver::resolveError(std::uint32_t pushedWord, std::uint32_t, std::uint32_t,
                                              nQXHLOG100::tStatus2& status) {
    using namespace nQXQuarl000::nStatusCode;
    // The overrun hides a lost point: 0x3000000 has both bits set and reports only the overrun.
    if ((pushedWord & kOverrunBit) != 0) {
        kSource.report(status, kDIOverrun, kOverrunLine);
    } else if ((pushedWord & kDataLostBit) != 0) {
        kSource.report(status, kSinglePointDataLost, kDataLostLine);
    }
}

}  // namespace nQXVEXOP100
