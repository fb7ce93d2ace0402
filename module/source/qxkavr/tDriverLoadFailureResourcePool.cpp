/*
 * Answers reservation requests from one stored failure code, reported at a line that tells which
 * method was asked.
 */
#include "source/qxkavr/tDriverLoadFailureResourcePool.h"

#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOR100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkavr/tDriverLoadFailureResourcePool");

}  // namespace

void tDriverLoadFailureResourcePool::mergeCode(nQXHLOG100::tStatus2& status, std::uint32_t line) const {
    // Loaded once, so the code tested and the code reported are the same even if exchangeCode runs
    // in between.
    const std::int32_t code = getCode();
    if (code != 0) kSource.report(status, code, line);
}

bool tDriverLoadFailureResourcePool::reserve(const nQXVEN100::iResourceIdentifier*, nQXHLOG100::tStatus2& status) {
    mergeCode(status, kLineReserve);
    return false;
}

bool tDriverLoadFailureResourcePool::isPartiallyReserved(nQXHLOG100::tStatus2& status) const {
    mergeCode(status, kLinePartiallyReserved);
    return true;
}

}  // namespace nQXVEXOR100
