#include "source/qxkavp/kdx3/dio/tDrevokKDX3ChangeDetectionPrimitive.h"

#include "broker/classRegistration.h"
#include "qxdub/timer/tTimerTimeout.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatusRef.h"

#include <qx/dub/sysInfo.h>
#include <qx/dub/thread.h>

#include <algorithm>

QX_REGISTER_BROKER_CLASS(nQXVEXOP100, tDrevokKDX3ChangeDetectionPrimitive)

namespace nQXVEXOP100 {

namespace {

using namespace nQXQuarl000::nStatusCode;
using tReadTimer = tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebaseEfficient>;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tDrevokKDX3ChangeDetectionPrimitive");
constexpr std::uint32_t kNullBufferLine = 193;
constexpr std::uint32_t kLimitLine = 199;
constexpr std::uint32_t kReadTimedOutLine = 222;
constexpr std::uint32_t kPollNullLines[] = {299, 351, 405};
constexpr std::uint32_t kPollTimedOutLines[] = {325, 378, 439};
constexpr std::uint32_t kEventNullLine = 466;
constexpr std::uint32_t kEventTimedOutLine = 476;
constexpr std::uint32_t kSecondReadLine = 546;
constexpr std::uint32_t kNoSourceLine = 563;

constexpr iSync::tParam kChangeEventParam{1, iSync::kManualResetEvent, 12, 0, 0, 0};
constexpr std::uint32_t kChangeSource = 0;
constexpr std::uint32_t kChangeErrorSource = 1;
constexpr std::uint32_t kChanged = 1u << 0;
constexpr std::uint32_t kChangeErrorBit = 1u << 1;
constexpr std::uint32_t kAcknowledgeChange = 1;
constexpr std::uint32_t kAcknowledgeError = 2;

constexpr std::uint32_t kSpin = 1, kYield = 2, kSleep = 3;

bool isPolling(std::uint32_t mode) { return mode == kSpin || mode == kYield || mode == kSleep; }

}  // namespace

void tDrevokKDX3ChangeDetectionPrimitive::tDrevokKDX3ChangeDetectHandler::handleInterrupt() { owner_->onChange(); }
void tDrevokKDX3ChangeDetectionPrimitive::tDrevokKDX3ChangeDetectErrorHandler::handleInterrupt() {
    owner_->onChangeError();
}

tDrevokKDX3ChangeDetectionPrimitive::tDrevokKDX3ChangeDetectionPrimitive()
    : helper_(nullptr), dispatcher_(nullptr), source_(nullptr), changeCounter_(0), errorCounter_(0),
      consumedCounter_(0), waitMode_(0), pollInterval_(100), cancelled_(0), missedChanges_(0), changeError_(0),
      sampleSize_(0), changeEvent_(nullptr), delivered_(0), limitReached_(0), handlersInstalled_(0),
      changeHandler_(this), errorHandler_(this) {}

tDrevokKDX3ChangeDetectionPrimitive::tDrevokKDX3ChangeDetectionPrimitive(
    nQXKDX3100::tKDX3DIHelper* helper, nQXKDX3100::tKDX3DIInterruptDispatcher* dispatcher, tStatus2& status)
    : tDrevokKDX3ChangeDetectionPrimitive() {
    helper_ = helper;
    dispatcher_ = dispatcher;
    if (status.isFatal()) return;
    std::int32_t code = 0;
    changeEvent_ = syncOpen(kChangeEventParam, &code);
    if (changeEvent_ == nullptr) nQXQuarl000::tStatusRef(status).merge(code < 0 ? code : kOutOfMemory);
}

tDrevokKDX3ChangeDetectionPrimitive::~tDrevokKDX3ChangeDetectionPrimitive() {
    // The dispatcher outlives the primitive: it must keep none of its handlers.
    tStatus2 local;
    removeHandlers(local);
    if (changeEvent_ != nullptr) syncClose(changeEvent_, nullptr);
}

// ---- interrupts (deferred level)

void tDrevokKDX3ChangeDetectionPrimitive::onChange() {
    if (iChangeDetectionPeer* const peer = linked_) {
        const std::uint64_t before = changeCounter_.load();
        peer->notifyChange(&before, 0);
    }
    changeCounter_.fetch_add(1);
    if (changeEvent_ != nullptr) changeEvent_->signal(nullptr);
}

void tDrevokKDX3ChangeDetectionPrimitive::onChangeError() {
    if (iChangeDetectionPeer* const peer = linked_) {
        const std::uint64_t before = errorCounter_.load();
        peer->notifyChange(&before, 0);
    }
    errorCounter_.fetch_add(1);
    changeError_.store(1);
}

// ---- life cycle

void tDrevokKDX3ChangeDetectionPrimitive::commit(tStatus2& status) {
    if (status.isFatal()) return;
    waitMode_ = static_cast<std::uint32_t>(config_.waitMode);
    pollInterval_ = config_.pollInterval;
    sampleSize_ = config_.changeSampleSize;
    // A wait mode outside the polling ones waits on the change event as mode 0 does, so it needs the
    // handlers as well.
    const bool wanted =
        (config_.useInterrupts != 0 && dispatcher_ != nullptr && !isPolling(waitMode_)) || linked_ != nullptr;
    if (!wanted || dispatcher_ == nullptr) {
        // A commit again with settings that want none takes out those of the one before.
        tStatus2 local;
        removeHandlers(local);
        status.assign(local);
        return;
    }
    handlersInstalled_ = 1;
    if (auto* const record = dispatcher_->getInterruptData(kChangeSource))
        record->installHandlers(&primary_, &changeHandler_, &status);
    if (status.isNotFatal())
        if (auto* const record = dispatcher_->getInterruptData(kChangeErrorSource))
            record->installHandlers(&primary_, &errorHandler_, &status);
}

void tDrevokKDX3ChangeDetectionPrimitive::setEnables(bool on, tStatus2& status) {
    for (const std::uint32_t source : {kChangeSource, kChangeErrorSource}) {
        if (status.isFatal()) return;
        if (auto* const record = dispatcher_->getInterruptData(source)) record->getController()->enable(on, &status);
    }
}

void tDrevokKDX3ChangeDetectionPrimitive::removeHandlers(tStatus2& status) {
    if (handlersInstalled_ == 0 || dispatcher_ == nullptr) return;
    for (const std::uint32_t source : {kChangeSource, kChangeErrorSource})
        if (auto* const record = dispatcher_->getInterruptData(source))
            record->clearHandlers(nullptr, nullptr, &status);
    handlersInstalled_ = 0;
}

void tDrevokKDX3ChangeDetectionPrimitive::start(tStatus2& status) {
    if (status.isFatal()) return;
    cancelled_.store(0);
    missedChanges_.store(0);
    changeError_.store(0);
    consumedCounter_.store(0);
    changeCounter_.store(0);
    delivered_ = 0;
    limitReached_ = 0;
    if (changeEvent_ != nullptr) changeEvent_->reset(nullptr);
    if (linked_ != nullptr) linked_->notifyStarted();
    if (handlersInstalled_ != 0) setEnables(true, status);
    if (helper_ != nullptr)
        helper_->programChangeDetection(config_.risingEdgeLines, config_.fallingEdgeLines, config_.pfiRisingEdgeLines,
                                        config_.pfiFallingEdgeLines, status);
}

void tDrevokKDX3ChangeDetectionPrimitive::stop(tStatus2& status) {
    if (status.isFatal()) return;
    if (helper_ != nullptr) helper_->programChangeDetection(0, 0, 0, 0, status);
    if (handlersInstalled_ != 0) setEnables(false, status);
    if (linked_ != nullptr) {
        linked_->notifyStopped();
        linked_ = nullptr;
    }
}

void tDrevokKDX3ChangeDetectionPrimitive::uncommit(tStatus2& status) {
    if (status.isFatal()) return;
    removeHandlers(status);
    waitMode_ = 0;
    pollInterval_ = 0;
}

// A hardware change error counts as a miss as well: nothing else reports it.
bool tDrevokKDX3ChangeDetectionPrimitive::checkMissedChanges(tStatus2& status) {
    if (status.isFatal()) return false;
    if (missedChanges_.load() == 0 && changeError_.load() == 0) return false;
    missedChanges_.store(0);
    changeError_.store(0);
    consumedCounter_.store(changeCounter_.load());
    return true;
}

void tDrevokKDX3ChangeDetectionPrimitive::cancel(tStatus2& status) {
    if (status.isFatal()) return;
    cancelled_.store(1);
    if (!isPolling(waitMode_) && changeEvent_ != nullptr) changeEvent_->signal(nullptr);
}

void tDrevokKDX3ChangeDetectionPrimitive::setSampleSource(iChangeSampleSource* source, tStatus2& status) {
    if (status.isFatal()) return;
    source_ = source;
}

// ---- reads

std::uint32_t tDrevokKDX3ChangeDetectionPrimitive::readSecond(std::uint32_t, std::uint32_t, void*, const void*,
                                                              nQXBOFT100::iTimeStampSink*, tStatus2& status) {
    kSource.report(status, kStreamOperationNotSupported, kSecondReadLine);
    return 0;
}

inline void tDrevokKDX3ChangeDetectionPrimitive::takeSample(std::uint8_t* destination, const void* mask,
                                                            tStatus2& status) {
    if (status.isFatal()) return;
    if (source_ == nullptr) {
        kSource.report(status, kInvalidArgument, kNoSourceLine);
        return;
    }
    std::uint32_t taken = 0;
    source_->readSample(0, destination, sampleSize_, kSyncWaitForever, &taken, status);
    if (mask == nullptr || status.isFatal()) return;
    const auto* bytes = static_cast<const std::uint8_t*>(mask);
    for (std::uint32_t i = 0; i < sampleSize_; ++i) destination[i] &= bytes[i];
}

// The DI map is passed in, so that a read that polls, acknowledges and checks keeps it at hand
// instead of fetching it through the helper for each access.
std::uint32_t tDrevokKDX3ChangeDetectionPrimitive::readChangeStatus(nQXKDX3100::tDI& map, tStatus2& status) {
    map.DI_ChangeDetectStatusRegister.refresh(&status);
    return map.DI_ChangeDetectStatusRegister.shadow;
}

void tDrevokKDX3ChangeDetectionPrimitive::acknowledge(nQXKDX3100::tDI& map, std::uint32_t value, tStatus2& status) {
    map.DI_ChangeDetectIRQ_Register.writeRegister(value, &status);
}

// The event is cleared before the counters are compared, so a change that lands between the last
// sample and this wait still wakes it; the wait lasts only while no change is left to consume. The
// sample consumes the changes counted before it was taken: one that lands while it is taken stays
// for the next read.
bool tDrevokKDX3ChangeDetectionPrimitive::waitForEvent(std::uint8_t* destination, std::uint32_t remaining,
                                                       const void* mask, tStatus2& status) {
    if (destination == nullptr) {
        kSource.report(status, kInvalidArgument, kEventNullLine);
        return false;
    }
    if (cancelled_.load() != 0) return false;
    std::uint32_t c = 0;
    for (;;) {
        changeEvent_->reset(nullptr);
        if (cancelled_.load() != 0) return false;
        c = changeCounter_.load();
        if (c != consumedCounter_.load()) break;
        if (changeEvent_->wait(remaining, nullptr) == 0) {
            kSource.report(status, kWaitTimedOut, kEventTimedOutLine);
            return false;
        }
        if (cancelled_.load() != 0) return false;
    }
    takeSample(destination, mask, status);
    const std::uint32_t d = consumedCounter_.exchange(c);
    if (c != d + 1 || missedChanges_.load() != 0) missedChanges_.store(1);
    return true;
}

// The wait of a poll that did not find the change at once, under the read's time-out timer; true
// when a later poll found it, with expired set when the time-out came first.
bool tDrevokKDX3ChangeDetectionPrimitive::pollUntilChanged(std::uint32_t remaining, bool& expired, tStatus2& status) {
    nQXKDX3100::tDI& map = *helper_->map;
    std::int32_t timerCode = 0;
    tReadTimer timer(remaining, kTimerTimeUnitMilliseconds, 1, &timerCode);
    bool changed = false;
    for (;;) {
        if (timer.isTimeout(&timerCode)) {
            expired = true;
            break;
        }
        if (cancelled_.load() != 0) break;
        if (waitMode_ == kYield) {
            tThreadUtility::yield(nullptr, nullptr);
        } else if (waitMode_ == kSleep) {
            const std::uint64_t left = timer.getRemainingTime(kTimerTimeUnitMilliseconds, nullptr);
            tTimerTimeWasterSleep().sleep(std::min<std::uint64_t>(pollInterval_, left), kTimerTimeUnitMilliseconds,
                                          nullptr);
        }
        if (status.isFatal()) break;
        if ((readChangeStatus(map, status) & kChanged) != 0 && status.isNotFatal()) {
            changed = true;
            break;
        }
    }
    timer.stop(nullptr);
    return changed;
}

// A first poll that found no change: the timed wait, and a time-out reported when it ran out (a
// change error seen meanwhile is flagged and acknowledged first). True when the sample is to be
// taken.
bool tDrevokKDX3ChangeDetectionPrimitive::waitAfterMiss(std::uint32_t mode, std::uint32_t remaining,
                                                        tStatus2& status) {
    bool changed = false;
    bool expired = false;
    if (status.isNotFatal() && cancelled_.load() == 0) changed = pollUntilChanged(remaining, expired, status);
    if (cancelled_.load() != 0 || status.isFatal()) return false;
    if (!expired || changed) return true;
    nQXKDX3100::tDI& map = *helper_->map;
    if ((readChangeStatus(map, status) & kChangeErrorBit) != 0 && status.isNotFatal()) {
        changeError_.store(1);
        acknowledge(map, kAcknowledgeError, status);
    }
    kSource.report(status, kWaitTimedOut, kPollTimedOutLines[mode]);
    return false;
}

// A change already flagged needs no time-out timer: the first poll comes before it. The timed wait
// and the time-out report stay out of line, so that a change found at once costs only its accesses.
inline bool tDrevokKDX3ChangeDetectionPrimitive::waitByPolling(std::uint8_t* destination, std::uint32_t remaining,
                                                               const void* mask, tStatus2& status) {
    const std::uint32_t mode = waitMode_ - 1;
    if (destination == nullptr) {
        kSource.report(status, kInvalidArgument, kPollNullLines[mode]);
        return false;
    }
    nQXKDX3100::tDI& map = *helper_->map;
    if (status.isNotFatal() && (readChangeStatus(map, status) & kChanged) != 0 && status.isNotFatal()) {
        if (cancelled_.load() != 0 || status.isFatal()) return false;
    } else if (!waitAfterMiss(mode, remaining, status)) {
        return false;
    }
    takeSample(destination, mask, status);
    acknowledge(map, kAcknowledgeChange, status);
    if ((readChangeStatus(map, status) & kChangeErrorBit) != 0 && status.isNotFatal()) {
        changeError_.store(1);
        acknowledge(map, kAcknowledgeError, status);
    }
    return status.isNotFatal();
}

// Waits for one change by the wait mode and takes its sample at `at`; false when the read ends here
// (the sample limit reached, cancelled, an error).
inline bool tDrevokKDX3ChangeDetectionPrimitive::takeOne(std::uint8_t* at, std::uint32_t remaining, const void* mask,
                                                         std::uint32_t& result, tStatus2& status) {
    const bool taken =
        isPolling(waitMode_) ? waitByPolling(at, remaining, mask, status) : waitForEvent(at, remaining, mask, status);
    if (taken && status.isNotFatal()) ++result;
    if (taken && config_.stopAfterLimit != 0) {
        ++delivered_;
        if (delivered_ >= config_.sampleLimit) {
            limitReached_ = 1;
            return false;
        }
    }
    return cancelled_.load() == 0 && status.isNotFatal();
}

// Several samples, or a sample whose time stamps go to a sink: the read's own time-out timer and the
// sink's calls.
std::uint32_t tDrevokKDX3ChangeDetectionPrimitive::readTimed(std::uint32_t count, std::uint32_t timeout,
                                                             std::uint8_t* destination, const void* extra,
                                                             nQXBOFT100::iTimeStampSink* sink, tStatus2& status) {
    tDUBTime128 startTime{0, 0};
    if (sink != nullptr) startTime = tDUBSysInfo::getTime(nullptr);
    std::uint32_t result = 0;
    if (count == 1) {
        takeOne(destination, timeout, extra, result, status);
    } else if (count > 1) {
        std::int32_t timerCode = 0;
        tReadTimer timer(timeout, kTimerTimeUnitMilliseconds, 1, &timerCode);
        for (std::uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
            std::int32_t code = 0;
            const std::uint64_t left = timer.getRemainingTime(kTimerTimeUnitMilliseconds, &code);
            const std::uint32_t remaining =
                code < 0 ? 0 : static_cast<std::uint32_t>(std::min<std::uint64_t>(left, timeout));
            if (!takeOne(destination + std::uint64_t{i} * sampleSize_, remaining, extra, result, status)) break;
            if (i + 1 < count && timer.isTimeout(&timerCode)) {
                kSource.report(status, kWaitTimedOut, kReadTimedOutLine);
                break;
            }
        }
        timer.stop(nullptr);
    }
    if (sink != nullptr && result > 0) {
        tStatus2 local;
        sink->setFirstSampleTime(&startTime, local);
        const tDUBTime128 zero{0, 0};
        sink->setSampleInterval(&zero, local);
        status.assign(local);
    }
    return result;
}

std::uint32_t tDrevokKDX3ChangeDetectionPrimitive::read(std::uint32_t count, std::uint32_t timeout, void* buffer,
                                                        const void* extra, nQXBOFT100::iTimeStampSink* sink,
                                                        tStatus2& status) {
    if (status.isFatal()) return 0;
    if (buffer == nullptr) {
        kSource.report(status, kInvalidArgument, kNullBufferLine);
        return 0;
    }
    if (limitReached_ != 0) {
        kSource.report(status, kSamplesNoLongerAvailable, kLimitLine);
        return 0;
    }
    auto* const destination = static_cast<std::uint8_t*>(buffer);
    if (count != 1 || sink != nullptr) return readTimed(count, timeout, destination, extra, sink, status);
    // One sample: its wait has the whole time-out and no time-out check follows it, so the read
    // needs no timer of its own.
    std::uint32_t result = 0;
    takeOne(destination, timeout, extra, result, status);
    return result;
}

}  // namespace nQXVEXOP100
