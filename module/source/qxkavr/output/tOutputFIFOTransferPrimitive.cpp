/*
 * Feeds caller data into an output FIFO in fixed chunks, busy-waiting while it is full, with a
 * time-out and a cancel flag as ways out. setSettings and setTimingController supply the sizes and
 * the borrowed FIFO, commit checks the sizes and lifts an earlier cancel, and start zeroes the
 * running total; write relies on all of these. The total outlives a single write call, so several
 * calls can feed one finite transfer. Only the cancel flag is atomic; the other members are plain
 * state without a lock.
 */
#include "source/qxkavr/output/tOutputFIFOTransferPrimitive.h"

#include "broker/classRegistration.h"
#include "qxdub/timer/tTimerTimeout.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tOutputFIFOTransferPrimitive)

namespace nQXVEXOR100 {

namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkavr/output/tOutputFIFOTransferPrimitive");
using tSpinTimeout = tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebasePrecise>;
namespace nCode = nQXQuarl000::nStatusCode;

}  // namespace

tOutputFIFOTransferPrimitive::tOutputFIFOTransferPrimitive()
    : config_(), fifo_(nullptr), cancelled_(0), updateCounter_(0), finished_(0) {}

tOutputFIFOTransferPrimitive::tOutputFIFOTransferPrimitive(tStatus2&) : tOutputFIFOTransferPrimitive() {}

std::uint32_t tOutputFIFOTransferPrimitive::write(std::uint32_t n, std::uint32_t timeout, const void* data,
                                                  const void*, tStatus2& status) {
    if (status.isFatal() || n == 0) return 0;
    if (finished_ != 0) {
        kSource.report(status, nCode::kWriteAfterTransferFinished, kFinishedLine);
        return 0;
    }
    if (fifo_ == nullptr || data == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoFIFOLine);
        return 0;
    }
    tSpinTimeout timer(timeout, kTimerTimeUnitMilliseconds, 1, &status.code);
    const auto* position = static_cast<const std::uint8_t*>(data);
    const std::uint32_t updateBytes = config_.sampleSize;
    const std::uint32_t chunk = config_.writeSize;
    std::uint32_t i = 0;
    bool cut = false;
    // Polled before each update and on every pass of the full-FIFO wait, so a stop takes effect
    // between chunks, never inside one.
    const auto stopped = [&]() { return timer.isTimeout(&status.code) || status.isFatal() || isCancelled(); };
    while (!stopped()) {
        std::uint32_t sum = 0;
        while (sum < updateBytes) {
            // The stop test runs first, so a stopped call sends no further chunk even when the
            // FIFO has room. With 16 bytes per update and 4 per write, it precedes each of the
            // four writes.
            while (!(cut = stopped()) && fifo_->isFIFOFull(status)) {
            }
            if (cut || status.isFatal()) {
                cut = true;
                break;
            }
            const std::uint32_t written = fifo_->write(position, chunk, status);
            sum += written;
            position += written;
            if (status.isFatal()) {
                cut = true;
                break;
            }
        }
        // A cut update counts as well. With sampleCount 1000 and calls of 400, the third call ends
        // after 200 and sets finished_.
        if (config_.finite != 0 && ++updateCounter_ >= config_.sampleCount) finished_ = 1;
        ++i;
        if (cut || finished_ != 0 || i == n) break;
    }
    // An error already in status stands alone; neither the cancel nor the time-out is reported
    // over it.
    if (status.isFatal()) return i;
    // A cancel is reported even when all n updates went out. A time-out needs missing updates or a
    // cut one, so a call that completes just as its time expires still succeeds.
    if (isCancelled()) {
        kSource.report(status, nCode::kReadCancelled, kCancelledLine);
    } else if (timer.isTimeout(&status.code) && (i < n || cut)) {
        kSource.report(status, nCode::kWaitTimedOut, kTimedOutLine);
    }
    return i;
}

std::uint32_t tOutputFIFOTransferPrimitive::writeSecond(std::uint32_t, std::uint32_t, const void*, const void*,
                                                        tStatus2& status) {
    if (status.isFatal()) return 0;
    kSource.report(status, nCode::kOutputStreamOperationNotSupported, kSecondWriteLine);
    return 0;
}

void tOutputFIFOTransferPrimitive::setSettings(const tOutputFIFOTransferConfig& config, tStatus2& status) {
    if (status.isFatal()) return;
    config_ = config;
}

void tOutputFIFOTransferPrimitive::setTimingController(nQXVEXOP100::iOutputTimingControllerPrimitive* controller,
                                                       tStatus2& status) {
    if (status.isFatal()) return;
    fifo_ = controller != nullptr ? controller->getOutputFIFO() : nullptr;
}

void tOutputFIFOTransferPrimitive::commit(tStatus2& status) {
    if (status.isFatal()) return;
    // The zero test on writeSize must come before the remainder, which would otherwise divide by
    // zero. With 6 bytes per update and 4 per write, the loop would send 8 and take 2 from the
    // next update.
    if (config_.sampleSize == 0 || config_.writeSize == 0 || config_.sampleSize % config_.writeSize != 0) {
        kSource.report(status, nCode::kOutOfRange, kCommitConfigLine);
        return;
    }
    cancelled_.store(0, std::memory_order_release);
}

void tOutputFIFOTransferPrimitive::start(tStatus2& status) {
    if (status.isFatal()) return;
    updateCounter_ = 0;
    finished_ = 0;
}

void tOutputFIFOTransferPrimitive::arm(tStatus2& status) {
    if (status.isFatal()) return;
    kSource.report(status, nCode::kActionNotSupported, kArmLine);
}

void tOutputFIFOTransferPrimitive::stop(tStatus2& status) {
    if (status.isFatal()) return;
    kSource.report(status, nCode::kActionNotSupported, kStopLine);
}

void tOutputFIFOTransferPrimitive::disarm(tStatus2& status) {
    if (status.isFatal()) return;
    kSource.report(status, nCode::kActionNotSupported, kDisarmLine);
}

void tOutputFIFOTransferPrimitive::uncommit(tStatus2&) {}

void tOutputFIFOTransferPrimitive::cancel(tStatus2& status) {
    if (status.isFatal()) return;
    cancelled_.store(1, std::memory_order_release);
}

}  // namespace nQXVEXOR100
