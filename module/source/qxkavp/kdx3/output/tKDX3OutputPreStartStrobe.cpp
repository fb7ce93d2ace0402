/*
 * Pulses the engine's pre-start bit through the shadowed Mode_2 register and polls a status bit
 * until the engine is idle. The primitive's start() calls pulse() and then, if the settings ask
 * for it, waitIdle(); a software update waits the same way.
 */
#include "source/qxkavp/kdx3/output/tKDX3OutputPreStartStrobe.h"

#include "qxkdx3/helperSequences.h"
#include "qxkdx3/tHardwarePollingTimer.h"
#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/output/outTimerStatus1.h"

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;

namespace {
constexpr std::uint32_t kBusyBit = 1u << 10;
constexpr std::uint64_t kWaitSeconds = 1;
}  // namespace

tKDX3OutputPreStartStrobe::tKDX3OutputPreStartStrobe(nQXKDX3100::tKDX3OutTimerHelper* helper)
    : helper_(helper), settings_(nullptr) {}

void tKDX3OutputPreStartStrobe::setSettings(nQXVEXOR100::tOutputTimingControllerConfig* settings, tStatus2& status) {
    if (!status.isFatal()) settings_ = settings;
}

void tKDX3OutputPreStartStrobe::pulse(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tOutTimer& timer = *helper_->timer;
    timer.Mode_2_Register.setPreStartStrobe(1, &status);
    timer.Mode_2_Register.flush(&status, true);
    // The shadow has to return to 0 as well, or a later flush of Mode_2 would raise the strobe
    // again.
    timer.Mode_2_Register.setPreStartStrobe(0, &status);
    timer.Mode_2_Register.flush(&status, true);
    flushBlock(timer.accessor, &status);
}

bool tKDX3OutputPreStartStrobe::isBusy(tStatus2& status) {
    if (status.isFatal()) return false;
    return status1BitsSet(*helper_->timer, kBusyBit, status);
}

void tKDX3OutputPreStartStrobe::waitIdle(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tHardwarePollingTimer poll(nQXQuarl000::nStatusCode::kStillBusy, kWaitSeconds,
                                           nQXKDX3100::tHardwarePollingTimer::kYield);
    // isBusy() answers false on a fatal status, so a failed read ends the polling early and does
    // not use up the whole second.
    poll.waitUntil([&] { return !isBusy(status); }, status);
}

}  // namespace nQXVEXOP100
