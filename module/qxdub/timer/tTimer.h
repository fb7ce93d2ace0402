// Stopwatch over one of the platform's time bases. It keeps its times in the time base's resolution
// unit R and converts on the way out. Every operation takes an int32 status code (null allowed);
// codes set here carry no component, file or line.
#pragma once

#include "qxdub/timer/tTimerStatusCode.h"
#include "qxquarl/status/statusCodes.h"

#include <qx/dub/timer.h>

#include <cstdint>

template <typename tTimebase> class tTimer {
public:
    // Stopped, with nothing accumulated.
    tTimer() = default;

    // Now, in the unit asked for.
    std::uint64_t getSystemClock(tTimerTimeUnit unit, std::int32_t* status) const {
        tTimerStatusCode code(status);
        const tTimerTimeUnit resolution = timebase_.getResolutionTimeUnit(code.get());
        const std::uint64_t ticks = timebase_.getCounterValue(code.get());
        const std::uint64_t tick = timebase_.getResolutionValue(code.get());
        return tTimerUtility::convert(ticks * tick, resolution, unit, code.get());
    }

    // -50006 when already running (the first start time stays).
    void start(std::int32_t* status) {
        tTimerStatusCode code(status);
        if (code.holdsError()) return;
        if (running_ != 0) {
            code.set(nQXQuarl000::nStatusCode::kTimerWrongState);
            return;
        }
        start_ = now(code.get());
        running_ = 1;
    }

    // Adds the running period to the accumulated time; -50006 when stopped. Runs also on a code in
    // error, so a timer can always be stopped.
    void stop(std::int32_t* status) {
        tTimerStatusCode code(status);
        if (running_ != 0) {
            std::int32_t local = 0;
            const std::uint64_t end = now(&local);
            if (local >= 0) accumulated_ += runningPeriod(end, code);
        } else if (!code.holdsError()) {
            code.set(nQXQuarl000::nStatusCode::kTimerWrongState);
        }
        start_ = 0;
        running_ = 0;
    }

    // Stopped, with nothing accumulated, so that the next start measures from 0 again; a time-out
    // set on a derived timer stays.
    void clear() {
        start_ = 0;
        accumulated_ = 0;
        running_ = 0;
    }

    // Accumulated time plus the running period; 0 on a code in error.
    std::uint64_t getElapsedTime(tTimerTimeUnit unit, std::int32_t* status) const {
        tTimerStatusCode code(status);
        if (code.holdsError()) return 0;
        const tTimerTimeUnit resolution = timebase_.getResolutionTimeUnit(code.get());
        return tTimerUtility::convert(elapsed(code), resolution, unit, code.get());
    }

protected:
    bool isRunning() const { return running_ != 0; }

    tTimebase timebase_{};

private:
    // Elapsed time in R.
    std::uint64_t elapsed(tTimerStatusCode& code) const {
        if (running_ == 0) return accumulated_;
        return accumulated_ + runningPeriod(now(code.get()), code);
    }
    std::uint64_t now(std::int32_t* status) const {
        return getSystemClock(timebase_.getResolutionTimeUnit(status), status);
    }
    // A clock that reads below the start ran backwards: nothing is added.
    std::uint64_t runningPeriod(std::uint64_t end, tTimerStatusCode& code) const {
        if (end < start_) code.set(nQXQuarl000::nStatusCode::kClockBackwards);
        return end > start_ ? end - start_ : 0;
    }

    std::uint64_t start_ = 0;        // clock at the last start, in R; 0 when stopped
    std::uint64_t accumulated_ = 0;  // finished running periods, in R
    std::int32_t running_ = 0;
};

extern template class tTimer<tTimerTimebaseEfficient>;
extern template class tTimer<tTimerTimebasePrecise>;
