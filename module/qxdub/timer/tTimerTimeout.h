// A stopwatch with a time-out, and a waster (spin or sleep) to wait it out. The time-out is kept in
// the time base's resolution unit, rounded up by a tick so that a wait never ends early; it can be set
// only while the timer is stopped.
#pragma once

#include "qxdub/timer/tTimer.h"
#include "qxquarl/status/statusCodes.h"

#include <cstdint>

template <typename tWaster, typename tTimebase> class tTimerTimeout : public tTimer<tTimebase> {
public:
    // With autoStart non-zero the timer starts first; the time-out is set whatever the status holds
    // (a conversion error is merged into it afterwards).
    tTimerTimeout(std::uint64_t timeout, tTimerTimeUnit unit, std::uint32_t autoStart, std::int32_t* status) {
        if (autoStart != 0) this->start(status);
        std::int32_t local = 0;
        storeTimeout(timeout, unit, &local);
        tTimerStatusCode(status).set(local);
    }

    // -50006 while running.
    void setTimeout(std::uint64_t timeout, tTimerTimeUnit unit, std::int32_t* status) {
        tTimerStatusCode code(status);
        if (code.holdsError()) return;
        if (this->isRunning()) {
            code.set(nQXQuarl000::nStatusCode::kTimerWrongState);
            return;
        }
        storeTimeout(timeout, unit, code.get());
    }

    // True once the elapsed time reached the time-out, and on a code in error.
    bool isTimeout(std::int32_t* status) const {
        tTimerStatusCode code(status);
        if (code.holdsError()) return true;
        const std::uint64_t elapsed = this->getElapsedTime(storedUnit_, code.get());
        return code.holdsError() || elapsed >= timeout_;
    }

    // Time left before the time-out, 0 once it passed and on a code in error.
    std::uint64_t getRemainingTime(tTimerTimeUnit unit, std::int32_t* status) const {
        tTimerStatusCode code(status);
        if (code.holdsError()) return 0;
        const std::uint64_t total = tTimerUtility::convert(timeout_, storedUnit_, unit, code.get());
        const std::uint64_t elapsed = this->getElapsedTime(unit, code.get());
        return code.holdsError() || elapsed >= total ? 0 : total - elapsed;
    }

    // Wastes time until the time-out has passed. False on a code in error (also one that arises in
    // the wait), -50104 when stopped, -50006 when the waster cannot wait here.
    bool waitForTimeout(std::int32_t* status) {
        tTimerStatusCode code(status);
        if (code.holdsError()) return false;
        if (!this->isRunning()) {
            code.set(nQXQuarl000::nStatusCode::kItemAbsent);
            return false;
        }
        const tTimerTimeUnit wasterUnit = waster_.getResolutionTimeUnit(code.get());
        while (!code.holdsError()) {
            if (this->getElapsedTime(storedUnit_, code.get()) >= timeout_) {
                // One more read, so that a clock that ran backwards meanwhile is still reported.
                this->getElapsedTime(storedUnit_, code.get());
                return !code.holdsError();
            }
            if (!waster_.canSleepNow(code.get())) {
                code.set(nQXQuarl000::nStatusCode::kTimerWrongState);
                return false;
            }
            waster_.sleep(getRemainingTime(wasterUnit, code.get()), wasterUnit, code.get());
        }
        return false;
    }

private:
    // One tick more than the converted value, two when a finer unit was converted exactly into the
    // coarser resolution unit; the converted value itself when that would pass the uint64 range.
    void storeTimeout(std::uint64_t timeout, tTimerTimeUnit unit, std::int32_t* status) {
        const tTimerTimeUnit resolution = this->timebase_.getResolutionTimeUnit(status);
        const std::uint64_t tick = this->timebase_.getResolutionValue(status);
        const std::uint64_t converted = tTimerUtility::convert(timeout, unit, resolution, status);
        std::uint64_t rounded = converted + tick;
        bool wrapped = rounded < converted;
        if (!wrapped && resolution > unit && tick != 0 && converted % tick == 0) {
            wrapped = rounded + tick < rounded;
            rounded += tick;
        }
        timeout_ = wrapped ? converted : rounded;
        storedUnit_ = resolution;
    }

    std::uint64_t timeout_ = 0;
    tTimerTimeUnit storedUnit_ = kTimerTimeUnitNanoseconds;
    tWaster waster_{};
};

extern template class tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient>;
extern template class tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebasePrecise>;
extern template class tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebaseEfficient>;
extern template class tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebasePrecise>;
