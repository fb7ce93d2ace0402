/*
 * Performs single-point analog updates: one write call sends a 16-bit sample per channel to the
 * FPGA's sample FIFO and a zero to channel 0 of the chip's direct-data registers. Progress is
 * followed through a status word pushed into memory, whose bit 0 changes with each update; the
 * helper holds the value that the latest update should bring. commit has to come first, since it
 * sets the channel count, the register pointers and the starting value of that bit. It also takes
 * a reference on the push group, which uncommit gives back.
 */
#include "source/qxkavp/tarvel/tTarvelAO_HWTSPControllerPrimitive.h"

#include "broker/classRegistration.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOP100, tTarvelAO_HWTSPControllerPrimitive)

namespace nQXVEXOP100 {

namespace nCode = nQXQuarl000::nStatusCode;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/tarvel/tTarvelAO_HWTSPControllerPrimitive");
// Late updates are reported under the controller's name, other errors under this class's own.
constexpr nQXQuarl000::tReportSource kControllerSource("qxkdx3/tDrevokOutputHWTSPController");
constexpr std::uint32_t kMissingLine = 150;
constexpr std::uint32_t kOrderFailedLine = 162;
constexpr std::uint32_t kTooManyChannelsLine = 168;
constexpr std::uint32_t kMissingDataLine = 255;
constexpr std::uint32_t kCountLine = 261;
constexpr std::uint32_t kCancelledLine = 326;
constexpr std::uint32_t kTimedOutLine = 331;
constexpr std::uint32_t kLateWarningLine = 60;
constexpr std::uint32_t kLateErrorLine = 64;

// The FPGA's update bit in the first entry word of its group 1.
constexpr std::uint16_t kUpdateBit = 1;
constexpr std::uint32_t kSampleFifoPort = 0x4000;

}  // namespace

tTarvelAO_HWTSPControllerPrimitive::tTarvelAO_HWTSPControllerPrimitive()
    : ao_(nullptr), channelZeroRegister_(nullptr), pushedWord_(nullptr), channelCount_(0),
      updateTimer_(0, kTimerTimeUnitMilliseconds, 0, nullptr), sampleFifoMap_(nullptr), tarvelMap_(nullptr),
      statusPushWrapper_(nullptr), statusPushHelper_(nullptr), holdsReference_(false) {}

tTarvelAO_HWTSPControllerPrimitive::tTarvelAO_HWTSPControllerPrimitive(
    iKDX3OutputTimingControllerPrimitive* timingController, nQXKDX3100::tOutTimer* outTimer, nQXKDX3100::tAO* ao,
    nQXKDX3100::tStatusPushMemoryManager* statusPush, nQXVEXORLP100::tTarvel* tarvelMap,
    tRefCountingStatusPushMemManagerWrapper* statusPushWrapper, tStatus2& status)
    : tKDX3OutputHWTSPControllerPrimitive(timingController, outTimer, statusPush, kStatusPushGroup, status), ao_(ao),
      channelZeroRegister_(nullptr), pushedWord_(nullptr), channelCount_(0),
      updateTimer_(0, kTimerTimeUnitMilliseconds, 0, nullptr), sampleFifoMap_(nullptr), tarvelMap_(tarvelMap),
      statusPushWrapper_(statusPushWrapper), statusPushHelper_(nullptr), holdsReference_(false) {
    if (status.isFatal() || !hasCollaborators(status)) return;
    // The helper is built on this address, so it is fetched first and a failure ends construction
    // without a helper. commit then refuses to run.
    pushedWord_ =
        reinterpret_cast<const std::int32_t*>(statusPushWrapper_->getGroupEntriesAddress(kStatusPushGroup, status));
    if (status.isFatal()) return;
    if (statusPushHelper_ == nullptr)
        statusPushHelper_ = new (status) tTarvelStatusPushHelper(tarvelMap_, pushedWord_, status);
    watchUpdateBits();
}

tTarvelAO_HWTSPControllerPrimitive::~tTarvelAO_HWTSPControllerPrimitive() { delete statusPushHelper_; }

bool tTarvelAO_HWTSPControllerPrimitive::hasCollaborators(tStatus2& status) const {
    if (ao_ != nullptr && tarvelMap_ != nullptr && statusPushWrapper_ != nullptr) return true;
    kSource.report(status, nCode::kMissingObject, kMissingLine);
    return false;
}

void tTarvelAO_HWTSPControllerPrimitive::commit(tStatus2& status) {
    if (!hasController(status) || !hasCollaborators(status)) return;
    if (statusPushHelper_ == nullptr) {
        kSource.report(status, nCode::kMissingObject, kMissingLine);
        return;
    }
    const auto& order = getConfig().channelOrder;
    if (order.allocationFailed()) {
        kSource.report(status, nCode::kOutOfMemory, kOrderFailedLine);
        return;
    }
    if (order.size() > kChannels) {
        kSource.report(status, nCode::kInvalidArgument, kTooManyChannelsLine);
        return;
    }
    // Set only after the order has passed its checks, because writeSamples uses this count as its
    // loop bound and reads that many values from the caller's buffer.
    channelCount_ = static_cast<std::uint32_t>(order.size());
    channelZeroRegister_ = &ao_->AO_Direct_Data_t[0];
    sampleFifoMap_ = &tarvelMap_->DirectDataRegMap;

    tKDX3OutputHWTSPControllerPrimitive::commit(status);
    if (!status.isFatal() && !holdsReference_) {
        // On a clean status the wrapper counts the reference even when the enable fails.
        statusPushWrapper_->acquireGroup(kStatusPushGroup, status);
        holdsReference_ = true;
    }
    if (!status.isFatal()) {
        tTarvelStatusPushHelper& helper = *statusPushHelper_;
        helper.trailer = reinterpret_cast<const std::int32_t*>(
            statusPushWrapper_->getGroupTrailerAddress(kStatusPushGroup, status));
        helper.header = reinterpret_cast<const std::int32_t*>(
            statusPushWrapper_->getGroupHeaderAddress(kStatusPushGroup, status));
        // Taken before the control bit below forces a push, so that the wait has the state from
        // before that push to go by.
        helper.takeSnapshots();
    }
    statusPushWrapper_->setGroupControlBit(kStatusPushGroup, status);
    statusPushHelper_->waitForUpdate(status);
    if (status.isFatal()) {
        // uncommit returns at once on a failed status, so the undo runs on a fresh one. The caller
        // keeps the original error, and whatever the undo reports is dropped.
        tStatus2 undo;
        uncommit(undo);
        return;
    }
    // The forced push left the bit as it stands: the next write finds its update performed.
    statusPushHelper_->mask = kUpdateBit;
    // If the pushed word ends in 1, expected starts as 1, and the first write changes it to 0.
    statusPushHelper_->expected = static_cast<std::uint16_t>(loadPushed(pushedWord_)) & kUpdateBit;
}

void tTarvelAO_HWTSPControllerPrimitive::uncommit(tStatus2& status) {
    if (status.isFatal()) return;
    if (holdsReference_ && statusPushWrapper_ != nullptr) {
        // Cleared before the release, so a second uncommit cannot give the same reference back
        // twice.
        holdsReference_ = false;
        statusPushWrapper_->releaseGroup(kStatusPushGroup, status);
    }
    tKDX3OutputHWTSPControllerPrimitive::uncommit(status);
    channelCount_ = 0;
}

void tTarvelAO_HWTSPControllerPrimitive::writeChannelZero(tStatus2& status) {
    if (!status.isFatal()) channelZeroRegister_->writeRegister(0, &status);
}

// All channels go through the same port, one after another, so the position in the buffer decides
// which entry of the channel order a sample belongs to. An error ends the loop part way; write
// then returns 0 and leaves the expected bit unchanged.
void tTarvelAO_HWTSPControllerPrimitive::writeSamples(const std::uint16_t* values, tStatus2& status) {
    nQXKDX3100::iKDX3BusAccessor* const accessor = sampleFifoMap_->accessor;
    const std::uint32_t port = sampleFifoMap_->baseOffset + kSampleFifoPort;
    for (std::uint32_t i = 0; i < channelCount_ && !status.isFatal(); ++i)
        accessor->write16(port, values[i], &status);
}

std::uint32_t tTarvelAO_HWTSPControllerPrimitive::write(std::uint32_t count, std::uint32_t timeout, const void* data,
                                                        const void*, tStatus2& status) {
    if (status.isFatal() || count == 0) return 0;
    if (count >= 2) {
        kSource.report(status, nCode::kSingleUpdateOnly, kCountLine);
        return 0;
    }
    if (!hasController(status)) return 0;
    if (data == nullptr || statusPushHelper_ == nullptr || channelZeroRegister_ == nullptr ||
        sampleFifoMap_ == nullptr) {
        kSource.report(status, nCode::kMissingObject, kMissingDataLine);
        return 0;
    }
    const auto* const values = static_cast<const std::uint16_t*>(data);
    tTarvelStatusPushHelper& helper = *statusPushHelper_;
    {
        // A fresh timer: a stopped one keeps the time it ran before. What it reports is dropped.
        std::int32_t dropped = 0;
        updateTimer_ = tTarvelStatusPushHelper::tSpinTimer(timeout, kTimerTimeUnitMilliseconds, 1, &dropped);
    }
    const auto timedOut = [this] {
        std::int32_t code = 0;
        return updateTimer_.getRemainingTime(kTimerTimeUnitMilliseconds, &code) == 0;
    };
    bool expired = false;
    bool written = false;
    // The previous update is already performed, so nothing has to be waited for: the chip's
    // channel 0 is written first and the samples follow.
    if (helper.isExpected()) {
        // Judged once, before the update's first register write.
        expired = timedOut();
        if (!expired && !isCancelled() && !status.isFatal()) {
            writeChannelZero(status);
            writeSamples(values, status);
            written = !status.isFatal();
        }
    } else {
        nQXKDX3100::tDrevokOutputHWTSPController* const controller = getController();
        // The previous update is still outstanding. Lateness is judged before any sample goes out:
        // a report that makes the status fatal stops the write, while a warning that does not lets
        // it go on.
        if (!status.isFatal() && controller->readCount > controller->lateThreshold) {
            if (getConfig().lateAsWarning != 0)
                kControllerSource.report(status, nCode::kLateUpdateWarning, kLateWarningLine);
            else kControllerSource.report(status, nCode::kLateUpdateError, kLateErrorLine);
        }
        expired = timedOut();
        if (!expired && !isCancelled() && !status.isFatal()) {
            writeSamples(values, status);
            written = !status.isFatal();
        }
        if (written) {
            // The samples are already in the FIFO; channel 0 is held back until the previous
            // update shows as performed. A cancel or a timeout ends the wait early, and channel 0
            // is still written.
            while (!helper.isExpected() && !status.isFatal()) {
                if (isCancelled()) break;
                if (timedOut()) {
                    expired = true;
                    break;
                }
            }
            writeChannelZero(status);
        }
    }
    if (written) {
        // Flips the awaited bit for the update just written: 1 becomes 0 and 0 becomes 1, and the
        // mask keeps the other bits at zero. Skipped when nothing was written, so the next call
        // still looks for the same value.
        helper.expected = static_cast<std::uint16_t>(~helper.expected) & helper.mask;
        checkUpdateStatus(readPushedValue(status), status);
    }
    // A cancel takes precedence over a timeout, and a timeout is reported only when no earlier
    // error stands.
    if (isCancelled()) reportCancelled(kSource, kCancelledLine, status);
    else if (expired && !status.isFatal()) kSource.report(status, nCode::kWaitTimedOut, kTimedOutLine);
    // Tells whether the samples went out, not whether the call succeeded: a timeout in the wait
    // above returns 1 along with the error.
    return written ? 1 : 0;
}

}  // namespace nQXVEXOP100
