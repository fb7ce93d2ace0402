/*
 * Keeps the latest first-sample time and sample interval, and counts the accepted calls for each.
 * A fatal status or a null pointer leaves value and count alone; the null is also reported.
 */
#include "../statusCodes.h"

#include <qx/boft/iTimeStampSink.h>

namespace nQXBOFT100 {

namespace {

void reportNull(nQXHLOG100::tStatus2& status, std::uint32_t line) {
    nQXHLOG100::tStatus2::_setCode(&status, qxstatus::kNullArgument, "boft", "boft/tTimeStampSink", line, nullptr);
}

}  // namespace

void tTimeStampSink::setFirstSampleTime(const tDUBTime128* time, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (time == nullptr) return reportNull(status, 19);
    // Copied, so the caller's time need not outlive the call.
    firstSampleTime_ = *time;
    ++timeCalls_;
}

void tTimeStampSink::setSampleInterval(const tDUBTime128* interval, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (interval == nullptr) return reportNull(status, 26);
    sampleInterval_ = *interval;
    ++intervalCalls_;
}

}  // namespace nQXBOFT100
