// The one polling wait of the chip library: reads the hardware until a condition holds or a time-out
// that runs from construction (1 second unless the caller gives another) has passed. A condition
// still unmet after its last read is reported on the caller's status with the caller's code
// (-50152 unless given), at line 62 of this file's source path; one met on its last read is success.
#pragma once

#include "qxdub/timer/tTimerTimeout.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/dub/thread.h>

#include <cstdint>

namespace nQXKDX3100 {

class tHardwarePollingTimer {
public:
    static constexpr std::uint64_t kDefaultTimeoutSeconds = 1;
    static constexpr std::uint32_t kReportLine = 62;
    static constexpr nQXQuarl000::tReportSource kSource{"qxkdx3/tHardwarePollingTimer"};

    // What the wait does between two reads: nothing (spin), or give up the processor once.
    enum tPause : std::uint8_t { kSpin, kYield };

    explicit tHardwarePollingTimer(std::int32_t timeoutCode = nQXQuarl000::nStatusCode::kHardwareTimeout,
                                   std::uint64_t timeoutSeconds = kDefaultTimeoutSeconds, tPause pause = kSpin)
        : timeout_(timeoutSeconds, kTimerTimeUnitSeconds, 1, nullptr), timeoutCode_(timeoutCode), pause_(pause) {}

    // isMet() reads the hardware (usually a register refresh on the caller's status) and answers
    // whether it shows the wanted state. Returns whether it did before the time-out.
    template <typename tCondition> bool waitUntil(tCondition&& isMet, nQXHLOG100::tStatus2& status) {
        // The time is taken before each read, so the read that ends the wait always follows the
        // deadline: a wait pre-empted between a read and the check cannot time out on a stale read.
        for (;;) {
            const bool timedOut = timeout_.isTimeout(nullptr);
            if (isMet()) return true;
            if (timedOut) break;
            if (pause_ == kYield) tThreadUtility::yield(nullptr, nullptr);
        }
        kSource.report(status, timeoutCode_, kReportLine);
        return false;
    }

private:
    tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient> timeout_;
    std::int32_t timeoutCode_;
    tPause pause_;
};

}  // namespace nQXKDX3100
