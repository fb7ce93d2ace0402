// The base part of a software-timed input transfer: the settings, the link to the input timing
// controller, the stop request, the time-stamp state, and the hardware-event observer through which
// FIFO overflows, overruns and PLL changes stop the reading. The concrete transfer supplies the read
// loop, its wait strategy and the class identity. Abstract: made by name it is refused (-88306).
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavp/kdx3/input/iInputImmediateTransferPrimitive.h"
#include "source/qxkavr/settings/tInputImmediateTransferConfig.h"

#include <qx/boft/iTimeStampSink.h>
#include <qx/dub/sysInfo.h>
#include <qx/kdx3r/iHardwareEventNotifier.h>
#include <qx/kdx3r/iHardwareEventObserver.h>

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

class tBaseInputImmediateTransferPrimitive : public nQXKDX3R100::iHardwareEventObserver,
                                             public virtual iInputImmediateTransferPrimitive {
public:
    QX_BROKER_CLASS(tBaseInputImmediateTransferPrimitive, iInputImmediateTransferPrimitive)

    using tConfig = nQXVEXOR100::tInputImmediateTransferConfig;

    // Still attached to a notifier: detaches from it first (on a status of its own), so that no
    // event reaches a transfer that is gone.
    ~tBaseInputImmediateTransferPrimitive() override;

    // -200455.
    std::uint32_t readSecond(std::uint32_t count, std::uint32_t timeout, void* buffer, const void* extra,
                             nQXBOFT100::iTimeStampSink* sink, tStatus2& status) override;
    void setSettings(const tConfig& settings, tStatus2& status) override;
    // Clears the stop request and the event code and registers with the timing controller's
    // notifier. -50004 without a timing controller or notifier.
    void attachToTimingController(tStatus2& status) override;
    // -50256.
    void arm(tStatus2& status) override;
    // A new time base: start time, samples stamped and the overflow mark back to 0.
    void resetTimeStamps(tStatus2& status) override;
    // Nothing to do.
    void stop(tStatus2& status) override;
    // -50256.
    void disarm(tStatus2& status) override;
    // Unregisters from the notifier it attached to. -50004 without a timing controller or notifier.
    void detachFromTimingController(tStatus2& status) override;
    void markStopRequested(tStatus2& status) override;
    void setTimingController(iInputTimingControllerPrimitive* controller, tStatus2& status) override;

    // The first two notifications keep the code and request the stop (through the table, so a
    // derived transfer's own cancel runs); the others are of no interest here.
    void notifyError(std::int32_t code) override;
    void notifyStatus(std::int32_t code) override;

    // Hands the sink the time of the samples read now and the interval between them: with the
    // switch of the settings 0 the current time and 0; otherwise the start time (taken now on the
    // first call) plus interval × samples stamped, and the interval. Nothing with flag 0 or without a
    // sink; -200278 once the transfer overflowed. count and buffer are the concrete class's.
    void stampSamples(std::uint32_t flag, std::uint32_t count, const void* buffer, nQXBOFT100::iTimeStampSink* sink,
                      tStatus2& status);

    const tConfig& getSettings() const { return settings_; }
    iInputTimingControllerPrimitive* getTimingController() const { return timingController_; }
    bool isStopRequested() const { return stopRequested_.load(std::memory_order_acquire) != 0; }
    std::int32_t getEventCode() const { return eventCode_.load(std::memory_order_acquire); }
    const tDUBTime128& getStartTime() const { return startTime_; }
    bool isAttached() const { return attachedNotifier_ != nullptr; }

protected:
    tBaseInputImmediateTransferPrimitive();

    // Kept by the concrete read loop.
    std::uint32_t overflowed_;
    std::uint64_t samplesStamped_;

private:
    tConfig settings_;
    iInputTimingControllerPrimitive* timingController_;  // not owned
    std::atomic<std::uint32_t> stopRequested_;
    tDUBTime128 startTime_;
    std::atomic<std::int32_t> eventCode_;
    nQXKDX3R100::iHardwareEventNotifier* attachedNotifier_;  // while registered with it
};

}  // namespace nQXVEXOP100
