/*
 * Holds the state that the reading side of a software-timed input transfer shares with hardware
 * events. A timing controller has to be set before attaching, which registers the transfer as
 * observer with that controller's notifier. From then on an error or status event stores its code
 * and raises the stop flag, both atomics that the reading side polls. resetTimeStamps opens a time
 * base, from which stampSamples works out the time of a block out of the sample interval and the
 * samples stamped before it. Detaching, or else the destructor, ends the registration.
 */
#include "source/qxkavp/kdx3/input/tBaseInputImmediateTransferPrimitive.h"

#include "broker/classRegistration.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/input/sampleTime.h"

QX_REGISTER_ABSTRACT_BROKER_CLASS(nQXVEXOP100, tBaseInputImmediateTransferPrimitive)

namespace nQXVEXOP100 {

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/input/tBaseInputImmediateTransferPrimitive");
// These values go out with the source name above and tell apart failures that share a code, such
// as a missing controller and a missing notifier.
constexpr std::uint32_t kAttachNoControllerLine = 71;
constexpr std::uint32_t kAttachNoNotifierLine = 82;
constexpr std::uint32_t kArmLine = 94;
constexpr std::uint32_t kDisarmLine = 126;
constexpr std::uint32_t kDetachNoControllerLine = 140;
constexpr std::uint32_t kDetachNoNotifierLine = 148;
constexpr std::uint32_t kOverflowedLine = 193;
constexpr std::uint32_t kSecondReadLine = 228;

}  // namespace

tBaseInputImmediateTransferPrimitive::tBaseInputImmediateTransferPrimitive()
    : overflowed_(0), samplesStamped_(0), settings_(), timingController_(nullptr),
      stopRequested_(0), startTime_{0, 0}, eventCode_(0), attachedNotifier_(nullptr) {}

tBaseInputImmediateTransferPrimitive::~tBaseInputImmediateTransferPrimitive() {
    if (attachedNotifier_ != nullptr) {
        tStatus2 local;
        attachedNotifier_->removeObserver(local);
        attachedNotifier_ = nullptr;
    }
}

std::uint32_t tBaseInputImmediateTransferPrimitive::readSecond(std::uint32_t, std::uint32_t, void*, const void*,
                                                               nQXBOFT100::iTimeStampSink*, tStatus2& status) {
    if (status.isFatal()) return 0;
    kSource.report(status, nStatusCode::kStreamOperationNotSupported, kSecondReadLine);
    return 0;
}

void tBaseInputImmediateTransferPrimitive::setSettings(const tConfig& settings, tStatus2& status) {
    if (status.isFatal()) return;
    settings_ = settings;
}

void tBaseInputImmediateTransferPrimitive::attachToTimingController(tStatus2& status) {
    if (status.isFatal()) return;
    if (timingController_ == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kAttachNoControllerLine);
        return;
    }
    // Cleared before registering: an event that arrives as soon as the observer is added would
    // otherwise have its code and stop request wiped.
    stopRequested_.store(0, std::memory_order_release);
    eventCode_.store(0, std::memory_order_release);
    // The conversion to the virtual base keeps a null pointer null, so the test below still
    // catches a missing notifier.
    nQXKDX3R100::iHardwareEventNotifier* const notifier = timingController_->getHardwareEventNotifier();
    if (notifier == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kAttachNoNotifierLine);
        return;
    }
    notifier->addObserver(this, status);
    // Remembered only after a successful registration, because detach and the destructor take a
    // non-null pointer as leave to remove the notifier's observer.
    if (!status.isFatal()) attachedNotifier_ = notifier;
}

void tBaseInputImmediateTransferPrimitive::arm(tStatus2& status) {
    if (status.isFatal()) return;
    kSource.report(status, nStatusCode::kActionNotSupported, kArmLine);
}

void tBaseInputImmediateTransferPrimitive::resetTimeStamps(tStatus2& status) {
    if (status.isFatal()) return;
    // Zero marks the start time as not yet taken; stampSamples reads the clock when it finds it.
    startTime_ = {0, 0};
    samplesStamped_ = 0;
    overflowed_ = 0;
}

void tBaseInputImmediateTransferPrimitive::stop(tStatus2&) {}

void tBaseInputImmediateTransferPrimitive::disarm(tStatus2& status) {
    if (status.isFatal()) return;
    kSource.report(status, nStatusCode::kActionNotSupported, kDisarmLine);
}

void tBaseInputImmediateTransferPrimitive::detachFromTimingController(tStatus2& status) {
    if (status.isFatal()) return;
    if (timingController_ == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kDetachNoControllerLine);
        return;
    }
    if (timingController_->getHardwareEventNotifier() == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kDetachNoNotifierLine);
        return;
    }
    // Only the registration this transfer made: the notifier's one observer may be another's.
    if (attachedNotifier_ == nullptr) return;
    // Removal goes to the remembered notifier, since the controller may have been replaced after
    // attaching. The pointer is dropped even if the removal reports an error, so the destructor
    // does not repeat it.
    attachedNotifier_->removeObserver(status);
    attachedNotifier_ = nullptr;
}

void tBaseInputImmediateTransferPrimitive::markStopRequested(tStatus2& status) {
    if (status.isFatal()) return;
    stopRequested_.store(1, std::memory_order_release);
}

void tBaseInputImmediateTransferPrimitive::setTimingController(iInputTimingControllerPrimitive* controller,
                                                               tStatus2& status) {
    if (status.isFatal()) return;
    timingController_ = controller;
}

void tBaseInputImmediateTransferPrimitive::notifyError(std::int32_t code) {
    // The code is stored before the stop flag: a reader that sees the flag raised by this event
    // also sees its code, or a later one.
    eventCode_.store(code, std::memory_order_release);
    tStatus2 local;
    markStopRequested(local);
}

void tBaseInputImmediateTransferPrimitive::notifyStatus(std::int32_t code) {
    eventCode_.store(code, std::memory_order_release);
    tStatus2 local;
    markStopRequested(local);
}

void tBaseInputImmediateTransferPrimitive::stampSamples(std::uint32_t flag, std::uint32_t, const void*,
                                                        nQXBOFT100::iTimeStampSink* sink, tStatus2& status) {
    if (status.isFatal() || flag == 0) return;
    // Tested before the sink, so a flagged call reports the overflow even when nobody wants time
    // stamps.
    if (overflowed_ != 0) {
        kSource.report(status, nStatusCode::kSamplesNoLongerAvailable, kOverflowedLine);
        return;
    }
    if (sink == nullptr) return;
    if (settings_.hardwareTimed == 0) {
        const tDUBTime128 now = tDUBSysInfo::getTime(nullptr);
        const tDUBTime128 none{0, 0};
        sink->setFirstSampleTime(&now, status);
        sink->setSampleInterval(&none, status);
        return;
    }
    // Taken once per time base; later blocks count from the same start, so delays between reads do
    // not shift their times.
    if (startTime_ == tDUBTime128{0, 0}) startTime_ = tDUBSysInfo::getTime(nullptr);
    // With start 10.75, interval 0.5 and 3 samples stamped, the block begins at 10.75 + 1.5 =
    // 12.25: the fractions 0.75 and 0.5 wrap to 0.25 and carry 1 into 10 + 1. The count is not
    // advanced here; the derived read loop must do so after stamping, or the next block gets the
    // same time.
    const tDUBTime128 first = timeAfter(startTime_, settings_.sampleInterval, samplesStamped_);
    const tDUBTime128 interval = asTime(settings_.sampleInterval);
    sink->setFirstSampleTime(&first, status);
    sink->setSampleInterval(&interval, status);
}

}  // namespace nQXVEXOP100
