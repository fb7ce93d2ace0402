/*
 * Reads scans of raw samples from the timing controller's FIFO into the caller's buffer, starting
 * each scan from software unless the settings say it is hardware-timed. setTimingController caches
 * the FIFO, attachToTimingController checks the settings and picks one of three wait strategies,
 * and read uses both until detach clears the strategy. While the FIFO is empty, read polls, yields
 * or sleeps on an event. markStopRequested, or the controller's stop handler in interrupting mode,
 * can wake a sleeping read from outside.
 */
#include "source/qxkavr/kdx3/input/tInputImmediateTransferPrimitive.h"

#include "broker/classRegistration.h"
#include "qxdub/timer/tTimerTimeout.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/dub/thread.h>

#include <cstring>
#include <limits>

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tInputImmediateTransferPrimitive)

namespace nQXVEXOR100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkavr/kdx3/input/tInputImmediateTransferPrimitive");
namespace nCode = nQXQuarl000::nStatusCode;
using tReadTimeout = tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient>;

// The accepted values of config.waitStrategy. attachToTimingController rejects any other, which is
// why its switch can treat the default case as interrupting.
constexpr std::int32_t kModeInterrupting = 0;
constexpr std::int32_t kModePolling = 1;
constexpr std::int32_t kModeYielding = 2;
// The unit of the pacing interval: code 2 of the platform timer.
constexpr tTimerTimeUnit kPacingUnit = static_cast<tTimerTimeUnit>(2);

}  // namespace

// The remaining time is ignored, because a yield returns soon and read checks its own timer on
// every pass.
void tInputImmediateTransferPrimitive::tYieldingWaitStrategy::wait(std::uint32_t, tStatus2& status) {
    if (status.isFatal()) return;
    tThreadUtility::yield(nullptr, &status.code);
}

tInputImmediateTransferPrimitive::tInterruptingWaitStrategy::tInterruptingWaitStrategy()
    : event_(nullptr), openCode_(0), signaled_(0) {
    const iSync::tParam param{1, iSync::kEvent, 12, 0, 0};
    // A constructor has no status to report through, so a failed open is kept in openCode_. It
    // matters only if interrupting mode is chosen, and attach reports it then.
    event_ = syncOpen(param, &openCode_);
}

tInputImmediateTransferPrimitive::tInterruptingWaitStrategy::~tInterruptingWaitStrategy() {
    std::int32_t discarded = 0;
    syncClose(event_, &discarded);
}

void tInputImmediateTransferPrimitive::tInterruptingWaitStrategy::prepare(tStatus2& status) {
    if (status.isFatal()) return;
    // Allows one sleep for the coming scan and drops a signal left over from the last one.
    signaled_.store(0, std::memory_order_relaxed);
    if (event_ != nullptr) event_->reset(&status.code);
}

void tInputImmediateTransferPrimitive::tInterruptingWaitStrategy::wait(std::uint32_t remaining, tStatus2& status) {
    // Only the first wait after prepare sleeps. In a scan of four samples, an empty FIFO before
    // the first sample blocks on the event, and later empty checks return at once, so the rest of
    // the scan is polled. Sleeping again could miss the wake-up, as the signal may already have
    // been used.
    if (status.isFatal() || signaled_.exchange(1, std::memory_order_acq_rel) != 0) return;
    if (event_ == nullptr) {
        kSource.report(status, nCode::kMissingObject, kWaitTimedOutLine);
        return;
    }
    std::int32_t code = 0;
    // A negative code is a failure of the wait itself. Zero with no error means that the time ran
    // out.
    const std::int32_t woken = event_->wait(remaining, &code);
    if (code < 0) {
        kSource.report(status, code, kWaitTimedOutLine);
    } else if (woken == 0) {
        kSource.report(status, nCode::kWaitTimedOut, kWaitTimedOutLine);
    }
}

void tInputImmediateTransferPrimitive::tInterruptingWaitStrategy::handleSecondary() {
    // Called through the stop handler interface, which has no status, so a signalling error is
    // dropped.
    std::int32_t discarded = 0;
    if (event_ != nullptr) event_->signal(&discarded);
}

void tInputImmediateTransferPrimitive::tInterruptingWaitStrategy::signal(tStatus2& status) {
    if (event_ != nullptr) event_->signal(&status.code);
}

tInputImmediateTransferPrimitive::tInputImmediateTransferPrimitive()
    : fifo_(nullptr), strategy_(nullptr), polling_(), yielding_(), interrupting_(), stopHandlerSet_(false) {}

tInputImmediateTransferPrimitive::~tInputImmediateTransferPrimitive() {
    // Still the controller's stop handler: the controller outlives this object and must not keep it.
    if (stopHandlerSet_ && getTimingController() != nullptr) {
        tStatus2 local;
        getTimingController()->clearStopHandler(local);
    }
    stopHandlerSet_ = false;
}

void tInputImmediateTransferPrimitive::setTimingController(nQXVEXOP100::iInputTimingControllerPrimitive* controller,
                                                           tStatus2& status) {
    if (status.isFatal()) return;
    tBaseInputImmediateTransferPrimitive::setTimingController(controller, status);
    if (status.isFatal()) return;
    // The FIFO belongs to the controller, so the cached pointer must change with it and becomes
    // null when the controller is taken away.
    fifo_ = controller != nullptr ? controller->getInputFIFO(status) : nullptr;
}

void tInputImmediateTransferPrimitive::attachToTimingController(tStatus2& status) {
    if (status.isFatal()) return;
    const tConfig& config = getSettings();
    // All settings are checked before the base class attaches, so a rejected configuration leaves
    // nothing to undo. Width 2 is read with readData16 and width 4 with readData32; there is no
    // path for another width.
    if (config.sampleWidth != 2 && config.sampleWidth != 4) {
        kSource.report(status, nCode::kOutOfRange, kSampleWidthLine);
        return;
    }
    if (config.waitStrategy != kModeInterrupting && config.waitStrategy != kModePolling &&
        config.waitStrategy != kModeYielding) {
        kSource.report(status, nCode::kOutOfRange, kWaitModeLine);
        return;
    }
    if (config.waitStrategy == kModeInterrupting && interrupting_.getEvent() == nullptr) {
        // The code from the failed open says more than a general one, so it is preferred when
        // there is one.
        const std::int32_t code =
            interrupting_.getOpenCode() < 0 ? interrupting_.getOpenCode() : nCode::kMissingObject;
        kSource.report(status, code, kEventOpenLine);
        return;
    }
    tBaseInputImmediateTransferPrimitive::attachToTimingController(status);
    if (status.isFatal()) return;
    switch (config.waitStrategy) {
    case kModePolling: strategy_ = &polling_; break;
    case kModeYielding: strategy_ = &yielding_; break;
    default:
        strategy_ = &interrupting_;
        getTimingController()->setStopHandler(&interrupting_, status);
        // Set only if the controller accepted the handler, so detach and the destructor clear just
        // what this object registered.
        stopHandlerSet_ = status.isNotFatal();
        break;
    }
}

void tInputImmediateTransferPrimitive::detachFromTimingController(tStatus2& status) {
    if (status.isFatal()) return;
    tBaseInputImmediateTransferPrimitive::detachFromTimingController(status);
    if (stopHandlerSet_ && getTimingController() != nullptr) {
        // The handler is cleared on a separate status, so a failed base detach cannot leave the
        // controller pointing at interrupting_.
        tStatus2 local;
        getTimingController()->clearStopHandler(local);
        status.assign(local);
    }
    stopHandlerSet_ = false;
    // From here until the next attach, read reports a missing object.
    strategy_ = nullptr;
}

void tInputImmediateTransferPrimitive::markStopRequested(tStatus2& status) {
    if (status.isFatal()) return;
    // The stop mark is set before the event is signalled, so a reader woken by the signal finds
    // the mark. The signal is sent in every wait mode, since only the interrupting strategy
    // listens to it.
    tBaseInputImmediateTransferPrimitive::markStopRequested(status);
    tStatus2 local;
    interrupting_.signal(local);
    status.assign(local);
}

// Returns the number of complete scans, not samples. The time limit covers the whole call, so all
// scans share one timer.
std::uint32_t tInputImmediateTransferPrimitive::read(std::uint32_t count, std::uint32_t timeout, void* buffer,
                                                     const void*, nQXBOFT100::iTimeStampSink* sink,
                                                     tStatus2& status) {
    if (status.isFatal() || count == 0) return 0;
    stampSamples(count, count, buffer, sink, status);
    if (status.isFatal()) return 0;
    nQXVEXOP100::iInputTimingControllerPrimitive* controller = getTimingController();
    if (strategy_ == nullptr || controller == nullptr || fifo_ == nullptr || buffer == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNotReadyLine);
        return 0;
    }
    const tConfig& config = getSettings();
    const std::uint32_t width = config.sampleWidth;
    const std::uint32_t perScan = config.samplesPerScan;
    tReadTimeout timer(timeout, kTimerTimeUnitMilliseconds, 1, &status.code);
    auto* position = static_cast<std::uint8_t*>(buffer);
    std::uint64_t bytes = 0;
    // The timer's own error goes to a local code, so that asking for the time does not change the
    // status of the read.
    const auto expired = [&]() {
        std::int32_t code = 0;
        return timer.isTimeout(&code);
    };

    for (std::uint32_t scan = 0; scan < count; ++scan) {
        if (expired() || status.isFatal() || isStopRequested()) break;
        // Must come before the scan is started, or the reset could wipe out the signal of that
        // very scan. A stop whose signal is lost in the reset is still caught, because its mark
        // was set earlier and the inner loop tests it before waiting.
        strategy_->prepare(status);
        if (config.hardwareTimed == 0) {
            if (config.pacing != 0) {
                // Waits out the interval begun at the previous start, giving up on a timeout, a
                // stop or an error. Only yielding mode gives the processor away here; the other
                // modes spin.
                while (!expired() && !isStopRequested() && status.isNotFatal() && controller->isWithinTimeout(status))
                    if (config.waitStrategy == kModeYielding) tThreadUtility::yield(nullptr, &status.code);
            }
            controller->start(status);
            // Restarted directly after the start, so pacing runs from start to start and the time
            // spent reading a scan is part of the interval.
            if (config.pacing != 0) controller->startTimeout(config.pacingInterval, kPacingUnit, status);
        }
        std::uint32_t taken = 0;
        while (taken < perScan && !expired() && status.isNotFatal() && !isStopRequested()) {
            if (fifo_->isEmpty(status) == 0 && status.isNotFatal()) {
                if (width == 2) {
                    // The sample is copied with memcpy because the caller's buffer need not be
                    // aligned to the sample width.
                    const std::uint16_t sample = fifo_->readData16(status);
                    if (status.isNotFatal()) std::memcpy(position, &sample, sizeof sample);
                } else {
                    const std::uint32_t sample = fifo_->readData32(status);
                    if (status.isNotFatal()) std::memcpy(position, &sample, sizeof sample);
                }
                // A failed read moves nothing forward, so the position and the byte count cover
                // only samples that were really stored.
                if (status.isNotFatal()) {
                    ++taken;
                    position += width;
                    bytes += width;
                }
            } else if (status.isNotFatal()) {
                std::int32_t code = 0;
                const std::uint64_t left = timer.getRemainingTime(kTimerTimeUnitMilliseconds, &code);
                // A read without a limit sleeps without one.
                std::uint32_t remaining = kSyncWaitForever;
                // A limited read must not turn into an endless wait, so a remainder that reaches
                // kSyncWaitForever is cut to one below it. Ordinary values pass unchanged: 250
                // milliseconds left gives a wait of 250.
                if (timeout != kSyncWaitForever)
                    remaining = left >= kSyncWaitForever ? kSyncWaitForever - 1 : static_cast<std::uint32_t>(left);
                strategy_->wait(remaining, status);
            }
            // Checked on every pass, also after a wait, so a hardware error ends the loop even
            // when no sample arrives.
            controller->checkHardwareErrors(status);
        }
        // Only a complete scan counts: a cut one would shift the later time stamps.
        if (taken < perScan) break;
        ++samplesStamped_;
        // The count is a member and goes on across calls. With scanCount 10 and samplesStamped_ at
        // 6, a read of more than four scans ends after the fourth and returns 4 without an error
        // from this branch.
        if (config.finite != 0 && samplesStamped_ >= config.scanCount) {
            overflowed_ = 1;
            break;
        }
    }

    const std::uint64_t scanBytes = static_cast<std::uint64_t>(perScan) * width;
    // The division drops a scan that was cut short. With four samples of two bytes a scan is 8
    // bytes, so 20 bytes give 2 scans. The zero test covers an empty scan size.
    const std::uint64_t scans = scanBytes == 0 ? 0 : bytes / scanBytes;
    std::uint32_t result = static_cast<std::uint32_t>(scans);
    if (scans > std::numeric_limits<std::uint32_t>::max()) {
        result = 0;
        if (status.isNotFatal()) {
            status.clear();
            status.code = nCode::kCountTooLarge;
        }
    }
    if (isStopRequested()) {
        // A stop request is looked at before the timeout, so a read that was stopped just as its
        // time ran out reports the stop. A nonzero event code is the more exact cause and replaces
        // the plain cancelled code.
        const std::int32_t event = getEventCode();
        if (event != 0) {
            kSource.report(status, event, kHardwareEventLine);
        } else {
            kSource.report(status, nCode::kReadCancelled, kCancelledLine);
        }
    } else if (expired() && result < count) {
        // Reached only when scans are lacking: a read whose last scan arrived as the time ran out
        // still succeeds. The clear is placed between disarm and arm so that the FIFO is emptied
        // while no new samples are expected.
        controller->stop(status);
        controller->disarm(status);
        fifo_->clear(status);
        controller->arm(status);
        kSource.report(status, nCode::kWaitTimedOut, kTimedOutLine);
    }
    // Complete scans are counted even when the status holds an error, so the caller can still use
    // the start of the buffer.
    return result;
}

}  // namespace nQXVEXOR100
