/*
 * Reads hardware-timed single points through a DMA controller that this object constructs and
 * owns, and stamps them with a running time. Settings are copied into the controller, commit
 * couples this object to the timing side and configures the controller, and start resets the read
 * flags and turns status pushing on. Errors come in through the observer methods, which store a
 * code in hardwareError_ and then raise cancelled_. A read checks cancelled_ before each attempt
 * and, when it falls short, picks its error from the two.
 */
#include "source/qxkavp/kdx3/input/tKDX3InputHWTSPControllerPrimitive.h"

#include "broker/classRegistration.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/hwtspPrimitiveSteps.h"
#include "source/qxkavp/kdx3/input/sampleTime.h"

#include <qx/dub/memory.h>

#include <new>

QX_REGISTER_BROKER_CLASS(nQXVEXOP100, tKDX3InputHWTSPControllerPrimitive)

namespace nQXVEXOP100 {

namespace nStatusCode = nQXQuarl000::nStatusCode;
using nQXKDX3100::tDrevokInputHWTSPController;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/input/tKDX3InputHWTSPControllerPrimitive");
constexpr std::uint32_t kMissingObjectLine = 63;
constexpr std::uint32_t kSampleWaitModeLine = 202;
constexpr std::uint32_t kDMAWaitModeLine = 223;
constexpr std::uint32_t kArmLine = 292;
constexpr std::uint32_t kDisarmLine = 353;
constexpr std::uint32_t kHardwareErrorLine = 470;
constexpr std::uint32_t kCancelledLine = 475;
constexpr std::uint32_t kTimedOutLine = 480;
constexpr std::uint32_t kShortReadLine = 484;
constexpr std::uint32_t kSecondReadLine = 516;

// What the timing controller's hardware-event notifier reports for an overflowing FIFO, and for an
// acquisition the engine stopped.
constexpr std::int32_t kFIFOOverflow = -200361;
constexpr std::int32_t kAcquisitionStopped = -200010;

// The sample-event parameters: an auto-reset event, not signalled.
constexpr iSync::tParam kSampleEventParam{1, iSync::kEvent, 12, 0, 0, 0};

// Setting value of a wait mode → the controller's mode; false for a value it has no mode for.
bool controllerWaitMode(std::int32_t setting, std::uint32_t& mode) {
    // For a value not listed, mode is left as it was, so callers must test the result before using
    // it.
    switch (setting) {
    case 0: mode = tDrevokInputHWTSPController::kEvent; return true;
    case 1: mode = tDrevokInputHWTSPController::kSpin; return true;
    case 2: mode = tDrevokInputHWTSPController::kYield; return true;
    case 3: mode = 3; return true;  // refused by the controller at commit
    default: return false;
    }
}

// A read's time-out left over, as the controller takes it (0xFFFFFFFF would mean none).
std::uint32_t asControllerTimeout(std::uint64_t milliseconds) {
    // Capped one below the no-time-out value, so that a long but finite wait does not become an
    // endless one: 0xFFFFFFFF and anything larger become 0xFFFFFFFE, while 250 stays 250.
    return milliseconds >= tDrevokInputHWTSPController::kNoTimeout ? tDrevokInputHWTSPController::kNoTimeout - 1
                                                                   : static_cast<std::uint32_t>(milliseconds);
}

}  // namespace

// The other constructor delegates here, so each of its early returns leaves null pointers and
// cleared flags that the destructor can work with.
tKDX3InputHWTSPControllerPrimitive::tKDX3InputHWTSPControllerPrimitive()
    : timingHWTSP_(nullptr), timingController_(nullptr), config_(), controller_(nullptr), cancelled_(0),
      firstRead_(1), pointTime_{0, 0}, sampleEvent_(nullptr), hardwareError_(0), eventSink_(nullptr),
      startHandlerSet_(false), observedNotifier_(nullptr) {}

tKDX3InputHWTSPControllerPrimitive::tKDX3InputHWTSPControllerPrimitive(
    nQXKDX3100::tStatusPushMemoryManager* statusPush, std::uint32_t group,
    nQXKDX3100::tStreamCircuitRegMap* streamCircuit, nQXKDX3100::iKDX3_DMAChannel* channel, std::uint32_t linkSize,
    std::uint32_t granularity, iInputHWTSPControllerPrimitive* timingHWTSP,
    iInputTimingControllerPrimitive* timingController, nQXKDX3100::iInputHWTSPErrorResolver* errorResolver,
    nQXVEXOR100::nQXADUB000::tDMAConfiguration* dmaConfiguration, tStatus2& status)
    : tKDX3InputHWTSPControllerPrimitive() {
    timingHWTSP_ = timingHWTSP;
    timingController_ = timingController;
    // From here on, a return before the controller is built leaves controller_ null, and later
    // calls end at hasController.
    if (status.isFatal()) return;
    if (timingHWTSP == nullptr || timingController == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kMissingObjectLine);
        return;
    }
    // The event has to exist before the controller, whose constructor takes it. The memory is raw
    // and sized for the controller, which is then constructed in place.
    void* memory = nHWTSPPrimitive::openEventAndAllocate(kSampleEventParam, sizeof(tDrevokInputHWTSPController),
                                                         sampleEvent_, status);
    if (memory == nullptr) return;
    controller_ =
        ::new (memory) tDrevokInputHWTSPController(statusPush, group, errorResolver, channel, streamCircuit, linkSize,
                                                   granularity, sampleEvent_, dmaConfiguration, status);
    if (status.isFatal()) {
        // Placement new has no matching delete expression, so the destructor is called by hand and
        // the memory released separately. The event stays in sampleEvent_ for this object's own
        // destructor.
        controller_->~tDrevokInputHWTSPController();
        _memDelete(controller_);
        controller_ = nullptr;
    }
}

tKDX3InputHWTSPControllerPrimitive::~tKDX3InputHWTSPControllerPrimitive() {
    tStatus2 local;
    // Both couplings hand out this object, so they are undone before the controller and the event
    // are deleted: notifyError would abort the one and handleSecondary signal the other.
    removeObserver(local);
    clearStartHandler(local);
    nHWTSPPrimitive::deleteControllerAndEvent(controller_, sampleEvent_);
}

bool tKDX3InputHWTSPControllerPrimitive::hasController(tStatus2& status) const {
    return nHWTSPPrimitive::hasController(controller_, kSource, kMissingObjectLine, status);
}

// ---- settings and the supervisor's set-up ----

void tKDX3InputHWTSPControllerPrimitive::setSettings(const tConfig& config, tStatus2& status) {
    if (status.isFatal()) return;
    // Kept even when there is no controller, because read takes its point size and sample period
    // from here.
    config_ = config;
    if (!hasController(status)) return;
    tDrevokInputHWTSPController& c = *controller_;
    std::uint32_t mode = 0;
    if (!controllerWaitMode(config_.sampleWaitMode, mode)) {
        kSource.report(status, nStatusCode::kActionNotSupported, kSampleWaitModeLine);
        return;
    }
    c.waitMode = mode;
    // mode is used again for the second setting, which is why the first result was stored before
    // this call.
    if (!controllerWaitMode(config_.dmaWaitMode, mode)) {
        kSource.report(status, nStatusCode::kActionNotSupported, kDMAWaitModeLine);
        return;
    }
    c.dataWaitMode = mode;
    c.samplesPerRecord = config_.samplesPerPoint;
    c.outputSampleBytes = config_.sampleSize;
    c.ringSampleBytes = config_.rawSampleSize;
    // The ring holds raw samples, while the caller's buffer gets converted sizes: with
    // rawSampleSize 2, sampleSize 8 and samplesPerPoint 4, a record has 8 data bytes and read
    // advances the buffer by 32 bytes a point.
    c.recordDataBytes = config_.rawSampleSize * config_.samplesPerPoint;
    c.lateThreshold = config_.lateCheckStart;
    c.lateCheckEnable = config_.checkLateSamples;
    c.lateIsWarning = config_.lateAsWarning;
    c.counterMode = config_.sampleCounterMode;
    c.errorMask = 0xFF000000;
}

void tKDX3InputHWTSPControllerPrimitive::acquireStream(tStatus2& status) {
    if (hasController(status)) controller_->attachStreamCircuit(status);
}

void tKDX3InputHWTSPControllerPrimitive::releaseStream(tStatus2& status) {
    if (hasController(status)) controller_->detachStreamCircuit(status);
}

std::uint32_t tKDX3InputHWTSPControllerPrimitive::getTransferSize(tStatus2& status) {
    return hasController(status) ? controller_->ringBytes : 0;
}

void tKDX3InputHWTSPControllerPrimitive::attachBuffer(nQXKDX3100::tKDX3PageList* pages, tStatus2& status) {
    if (hasController(status)) controller_->attachBuffer(pages, status);
}

void tKDX3InputHWTSPControllerPrimitive::detachBuffer(tStatus2& status) {
    if (hasController(status)) controller_->resetDMA(status);
}

nQXKDX3100::tKDX3PageList* tKDX3InputHWTSPControllerPrimitive::getStatusPushLocation(std::uint32_t* groupByteOffset,
                                                                                     tStatus2& status) {
    return hasController(status) ? controller_->getStatusPushMemory(groupByteOffset, status) : nullptr;
}

void tKDX3InputHWTSPControllerPrimitive::setTimeout(std::int32_t milliseconds, tStatus2& status) {
    if (hasController(status)) controller_->setTimeout(milliseconds, status);
}

void tKDX3InputHWTSPControllerPrimitive::waitForNextSampleClock(tStatus2& status) {
    if (hasController(status)) controller_->waitForSample(status);
}

void tKDX3InputHWTSPControllerPrimitive::setEventSink(nQXVEN110::iSoftwareEventSink* sink, tStatus2& status) {
    if (status.isFatal()) return;
    // Only the pointer is kept, so the sink must live as long as stop may be called; null turns
    // the done event off.
    eventSink_ = sink;
}

// ---- couplings to the timing controller ----

void tKDX3InputHWTSPControllerPrimitive::registerStartHandler(tStatus2& status) {
    // Where no start handler is used, startHandlerSet_ stays false and clearStartHandler has
    // nothing to undo.
    if (status.isFatal() || !usesStartHandler()) return;
    timingController_->setStartHandler(this, status);
    startHandlerSet_ = !status.isFatal();
}

void tKDX3InputHWTSPControllerPrimitive::clearStartHandler(tStatus2& status) {
    if (status.isFatal() || !startHandlerSet_) return;
    timingController_->clearStartHandler(status);
    startHandlerSet_ = false;
}

void tKDX3InputHWTSPControllerPrimitive::addObserver(tStatus2& status) {
    nHWTSPPrimitive::addObserver(timingController_, this, observedNotifier_, kSource, kMissingObjectLine, status);
}

void tKDX3InputHWTSPControllerPrimitive::removeObserver(tStatus2& status) {
    // The notifier remembered from addObserver is the one asked, and it is forgotten afterwards,
    // so the destructor's call after an uncommit finds null and returns.
    if (status.isFatal() || observedNotifier_ == nullptr) return;
    observedNotifier_->removeObserver(status);
    observedNotifier_ = nullptr;
}

// ---- life cycle ----

void tKDX3InputHWTSPControllerPrimitive::commit(tStatus2& status) {
    if (!hasController(status)) return;
    registerStartHandler(status);
    if (!status.isFatal()) timingHWTSP_->setTimerBit10(1, status);
    addObserver(status);
    // Cleared before the controller is configured, so that a code left from an earlier run does
    // not become the error of a later cancelled read.
    if (!status.isFatal()) hardwareError_.store(0, std::memory_order_release);
    if (!status.isFatal()) controller_->configure(status);
    if (status.isFatal()) {
        // Undone on a status of its own; the caller keeps the first error.
        tStatus2 undo;
        // uncommit can follow a commit that stopped halfway: removeObserver and clearStartHandler
        // go by what was really registered, not by how far commit came.
        uncommit(undo);
    }
}

void tKDX3InputHWTSPControllerPrimitive::arm(tStatus2& status) {
    if (status.isFatal()) return;
    // There is no separate armed state; after commit, start runs the controller directly.
    kSource.report(status, nStatusCode::kActionNotSupported, kArmLine);
}

void tKDX3InputHWTSPControllerPrimitive::startController(tStatus2& status) {
    if (!hasController(status)) return;
    // Both flags are reset before the controller starts, so that a cancel arriving once it runs is
    // not wiped out. The first read after this takes a new start time.
    firstRead_.store(1, std::memory_order_release);
    cancelled_.store(0, std::memory_order_release);
    controller_->start(status);
}

void tKDX3InputHWTSPControllerPrimitive::start(tStatus2& status) {
    startController(status);
    // Pushing is turned on only after the controller has started without an error; stopController
    // goes the other way and turns pushing off first.
    if (!status.isFatal()) timingHWTSP_->setStatusPushingEnables(startPushingMode(), 1, 1, 1, status);
}

void tKDX3InputHWTSPControllerPrimitive::stopController(tStatus2& status) {
    if (!hasController(status)) return;
    timingHWTSP_->setStatusPushingEnables(0, 0, 0, 0, status);
    controller_->stop(status);
}

void tKDX3InputHWTSPControllerPrimitive::raiseIsDone(tStatus2& status) {
    // A stop that failed raises no done event, since the same status is passed on from
    // stopController.
    if (status.isFatal() || eventSink_ == nullptr) return;
    const nQXVEN110::tSoftwareActionForIsDoneEvent done(status);
    eventSink_->handleEvent(done, status);
}

void tKDX3InputHWTSPControllerPrimitive::stop(tStatus2& status) {
    stopController(status);
    raiseIsDone(status);
}

void tKDX3InputHWTSPControllerPrimitive::disarm(tStatus2& status) {
    if (status.isFatal()) return;
    kSource.report(status, nStatusCode::kActionNotSupported, kDisarmLine);
}

void tKDX3InputHWTSPControllerPrimitive::uncommit(tStatus2& status) {
    if (!hasController(status)) return;
    // The steps of commit in reverse: controller settings, observer, timer bit 10, start handler.
    controller_->restoreStreamSettings(status);
    removeObserver(status);
    if (!status.isFatal()) timingHWTSP_->setTimerBit10(0, status);
    clearStartHandler(status);
}

void tKDX3InputHWTSPControllerPrimitive::cancel(tStatus2& status) {
    if (status.isFatal()) return;
    // Raised before the abort, so that a read returning from an aborted wait finds the flag set
    // and makes no further attempt.
    cancelled_.store(1, std::memory_order_release);
    if (controller_ != nullptr) controller_->abort();
}

// ---- start handler and hardware-event observer ----

std::uint32_t tKDX3InputHWTSPControllerPrimitive::handlePrimary() { return 2; }

void tKDX3InputHWTSPControllerPrimitive::handleSecondary() {
    // This is the event the controller was constructed with. It is auto-reset, so one signal lets
    // one wait through.
    if (sampleEvent_ != nullptr) sampleEvent_->signal(nullptr);
}

void tKDX3InputHWTSPControllerPrimitive::notifyError(std::int32_t code) {
    // For a single-point reader both codes come down to lost points: -200361 and -200010 are
    // stored as kSinglePointDataLost, any other code unchanged.
    const bool lost = code == kFIFOOverflow || code == kAcquisitionStopped;
    // Stored before cancel raises cancelled_. A read loads the flag first and the code second, so
    // once it sees this cancel it also sees the reason for it.
    hardwareError_.store(lost ? nStatusCode::kSinglePointDataLost : code, std::memory_order_release);
    tStatus2 local;
    cancel(local);
}

void tKDX3InputHWTSPControllerPrimitive::notifyStatus(std::int32_t code) {
    // Stored without translation. A code of 0 or above still cancels the read, which then reports
    // kReadCancelled instead of the code.
    hardwareError_.store(code, std::memory_order_release);
    tStatus2 local;
    cancel(local);
}

// ---- reads ----

std::uint32_t tKDX3InputHWTSPControllerPrimitive::read(std::uint32_t count, std::uint32_t timeout, void* buffer,
                                                       const void*, nQXBOFT100::iTimeStampSink* sink,
                                                       tStatus2& status) {
    // A count of 0 returns before firstRead_ is taken, so the next read that asks for points still
    // sets the start time.
    if (status.isFatal() || count == 0) return 0;
    // Taken and cleared at once, so that a start meanwhile on the owner's thread is not lost.
    if (firstRead_.exchange(0, std::memory_order_acq_rel) != 0) pointTime_ = tDUBSysInfo::getTime(nullptr);
    // Widened before the multiplication, so that the product is formed in 64 bits; a sampleSize of
    // 8 with 4 samples a point gives 32 bytes.
    const std::uint64_t pointBytes = std::uint64_t{config_.sampleSize} * config_.samplesPerPoint;
    auto* position = static_cast<std::uint8_t*>(buffer);
    std::uint64_t points = 0;
    bool timedOut = false;
    auto goOn = [&] { return !status.isFatal() && cancelled_.load(std::memory_order_acquire) == 0; };
    if (!hasController(status)) {
        // Nothing to read from; the time still advances below as for any read that was tried.
    } else if (timeout == tDrevokInputHWTSPController::kNoTimeout) {
        // count limits the attempts, not the points: when one of 5 attempts yields nothing and the
        // others one point each, the read ends with 4 points and the shortfall is judged below.
        // position moves only by what arrived, so the buffer has no gaps.
        for (std::uint32_t attempt = 0; attempt < count && goOn(); ++attempt) {
            const std::uint32_t n =
                controller_->readSamples(position, tDrevokInputHWTSPController::kNoTimeout, status);
            position += n * pointBytes;
            points += n;
        }
    } else {
        // One timer covers the whole read, and an attempt gets only what is left of it: with a
        // timeout of 100 and 30 ms spent on the first point, the second may wait 70.
        tDrevokInputHWTSPController::tWaitTimer timer(timeout, kTimerTimeUnitMilliseconds, 1, nullptr);
        for (std::uint32_t attempt = 0; attempt < count;) {
            const std::uint64_t remaining = timer.getRemainingTime(kTimerTimeUnitMilliseconds, nullptr);
            if (remaining == 0) {
                timedOut = true;
                break;
            }
            if (!goOn()) break;
            const std::uint32_t n = controller_->readSamples(position, asControllerTimeout(remaining), status);
            position += n * pointBytes;
            points += n;
            ++attempt;
        }
    }
    if (points < count && !status.isFatal()) {
        // A cancel outranks a time-out when both happened. Only a negative stored code counts as a
        // hardware error; a plain cancel, with 0 stored, reports kReadCancelled.
        if (cancelled_.load(std::memory_order_acquire) != 0) {
            const std::int32_t stored = hardwareError_.load(std::memory_order_acquire);
            if (stored < 0) kSource.report(status, stored, kHardwareErrorLine);
            else kSource.report(status, nStatusCode::kReadCancelled, kCancelledLine);
        } else if (timedOut) {
            kSource.report(status, nStatusCode::kWaitTimedOut, kTimedOutLine);
        } else {
            // The attempts were used up with neither a cancel nor a time-out, as when readSamples
            // returned 0 without an error.
            kSource.report(status, nStatusCode::kInvalidArgument, kShortReadLine);
        }
    }
    if (!status.isFatal() && sink != nullptr && points > 0) {
        // The two sink calls get a status of their own each, so that a failure of the first does
        // not keep the interval from being set. A short read has reported an error by now and is
        // not stamped.
        tStatus2 first;
        sink->setFirstSampleTime(&pointTime_, first);
        status.assign(first);
        const tDUBTime128 period = asTime(config_.samplePeriod);
        tStatus2 interval;
        sink->setSampleInterval(&period, interval);
        status.assign(interval);
    }
    // Advanced after a failed read too, by the points that did arrive: 3 points at a period of 1
    // ms move the next read's first time on by 3 ms, and 0 points leave it unchanged.
    pointTime_ = timeAfter(pointTime_, config_.samplePeriod, points);
    return static_cast<std::uint32_t>(points);
}

std::uint32_t tKDX3InputHWTSPControllerPrimitive::readSecond(std::uint32_t, std::uint32_t, void*, const void*,
                                                             nQXBOFT100::iTimeStampSink*, tStatus2& status) {
    // An error already in the status is kept and not replaced by the refusal.
    if (status.isFatal()) return 0;
    kSource.report(status, nStatusCode::kStreamOperationNotSupported, kSecondReadLine);
    return 0;
}

}  // namespace nQXVEXOP100
