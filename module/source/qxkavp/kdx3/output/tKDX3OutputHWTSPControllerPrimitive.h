// Hardware-timed single-point output for the resource layer: at each update of the block's output
// timer the chip-level controller sees the update sequence of its status-push group move; this
// primitive keeps the settings, couples that controller to the output timing controller's update and
// FIFO-error interrupts and to its hardware-event notifier, writes the values of each update straight
// into the block's data registers (the AO and DO classes), waits for the next update and reports late
// and missed updates.
//
// A hardware error the notifier reports at deferred level is kept as one atomic word, its code with
// the line of the observer slot that took it, and ends a wait or write in progress; the next update
// check, or the interrupted write, reports it with that line.
#pragma once

#include "qxkdx3/tDrevokOutputHWTSPController.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tOutTimer.gen.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "qxquarl/status/tReportSource.h"
#include "qxtexhun/classIdentity.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/output/iOutputFIFOPrimitive.h"
#include "source/qxkavp/kdx3/output/iOutputUpdateHandler.h"
#include "source/qxkavr/settings/tOutputHWTSPControllerConfig.h"

#include <qx/boft/iOutputStream.h>
#include <qx/dub/sync.h>
#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/iHardwareEventNotifier.h>
#include <qx/kdx3r/iHardwareEventObserver.h>
#include <qx/ven/iSoftwareEventSink.h>

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3OutputHWTSPControllerPrimitive : public nQXBOFT100::iOutputStream,
                                            public iOutputUpdateHandler,
                                            public iOutputFIFOPrimitive::iOutputErrorHandler,
                                            public nQXKDX3R100::iHardwareEventObserver {
public:
    QX_CLASS_IDENTITY(tKDX3OutputHWTSPControllerPrimitive, nQXBOFT100::iOutputStream)

    using tStatus2 = nQXHLOG100::tStatus2;
    using tConfig = nQXVEXOR100::tOutputHWTSPControllerConfig;

    // Takes back what commit registered and is still registered (observer, handlers), then deletes
    // the controller and closes the event.
    ~tKDX3OutputHWTSPControllerPrimitive() override;
    tKDX3OutputHWTSPControllerPrimitive(const tKDX3OutputHWTSPControllerPrimitive&) = delete;
    tKDX3OutputHWTSPControllerPrimitive& operator=(const tKDX3OutputHWTSPControllerPrimitive&) = delete;

    // -200454.
    std::uint32_t writeSecond(std::uint32_t count, std::uint32_t timeout, const void* data, const void* extra,
                              tStatus2& status) override;

    // Supervisor actions 1 and 4; a failing commit takes back what it did, the caller keeps the first
    // error.
    virtual void commit(tStatus2& status);
    virtual void uncommit(tStatus2& status);

    // The update handler and the FIFO-error handler (deferred level): the primary halves answer 2,
    // the secondary one (shared by both) wakes the update wait.
    std::uint32_t handlePrimary() override;
    std::uint32_t handlePrimary(std::uint32_t argument) override;
    void handleSecondary() override;

    // The hardware-event observer (deferred level): a nonzero code is kept by the merge rule (an
    // error over a warning, nothing over an error) with the slot's line, then the wait is cancelled.
    void notifyError(std::int32_t code) override;
    void notifyStatus(std::int32_t code) override;

    // What the output single-point supervisor calls (each returns at once on an error). Wait modes of
    // the settings: 0 event, 1 spin, 2 yield, 3 passed on (the controller refuses it at commit); any
    // other value -50256.
    void setSettings(const tConfig& config, tStatus2& status);
    void setEventSink(nQXVEN110::iSoftwareEventSink* sink, tStatus2& status);
    nQXKDX3100::tKDX3PageList* getStatusPushLocation(std::uint32_t* groupByteOffset, tStatus2& status);
    void setTimeout(std::int32_t milliseconds, tStatus2& status);
    // From any thread: ends a wait or write in progress; later writes write nothing until start.
    void cancelWait(tStatus2& status);
    void start(tStatus2& status);
    void stop(tStatus2& status);
    // Not supported: -50256.
    void arm(tStatus2& status);
    void disarm(tStatus2& status);
    // The next update, then checkUpdateStatus with the value it pushed.
    void waitForNextSampleClock(tStatus2& status);

    // Run after each written update and each wait: a kept hardware error first (taken, and reported
    // with its line), then the late and missed bits of the pushed value, each acknowledged in the
    // out-timer and reported once the controller has counted more updates than the late threshold.
    // Nothing on an error status, so that a kept error is not lost under another one.
    void checkUpdateStatus(std::uint32_t pushedValue, tStatus2& status);

    const tConfig& getConfig() const { return config_; }
    nQXKDX3100::tDrevokOutputHWTSPController* getController() const { return controller_; }
    // The kept hardware error's code and line (0, 0 when none).
    std::int32_t getHardwareError() const;
    std::uint32_t getHardwareErrorLine() const;

protected:
    // For the broker's factories: no controller, no event, no collaborators; every operation that
    // needs the controller reports -50004.
    tKDX3OutputHWTSPControllerPrimitive();
    // A missing timing controller or out-timer: -50004, and neither event nor controller is made; so
    // is an event that cannot be opened (its code) and a controller that cannot be allocated.
    tKDX3OutputHWTSPControllerPrimitive(iKDX3OutputTimingControllerPrimitive* timingController,
                                        nQXKDX3100::tOutTimer* outTimer,
                                        nQXKDX3100::tStatusPushMemoryManager* statusPush, std::uint32_t group,
                                        tStatus2& status);

    // The pushed value's bits of a late and of a missed update, the same on every output block.
    static constexpr std::uint32_t kLateUpdateBit = 4;
    static constexpr std::uint32_t kMissedUpdateBit = 8;

    bool hasController(tStatus2& status) const;
    // From then on checkUpdateStatus looks at the late and missed bits.
    void watchUpdateBits() {
        lateUpdateMask_ = kLateUpdateBit;
        missedUpdateMask_ = kMissedUpdateBit;
    }
    // A block class's constructor after the base's: with a clean status, a missing block map is
    // -50004 at the class's own line, and with the map the update bits are watched.
    void takeBlockMap(const void* map, const nQXQuarl000::tReportSource& source, std::uint32_t line,
                      tStatus2& status);
    // Up to count updates, each written by writeUpdate(), which answers false when a cancel ended it
    // inside the update: after each the pushed value is checked, and an error ends the write. A
    // cancel before an update, or inside one, which is then not counted, ends it with reportCancelled
    // at the class's line. Answers the updates written.
    template <class tWriteUpdate>
    std::uint32_t writeUpdates(std::uint32_t count, const nQXQuarl000::tReportSource& source,
                               std::uint32_t cancelledLine, tWriteUpdate writeUpdate, tStatus2& status) {
        std::uint32_t written = 0;
        while (!isCancelled()) {
            if (!writeUpdate()) break;
            if (status.isFatal()) return written;
            checkUpdateStatus(readPushedValue(status), status);
            ++written;
            if (written == count || status.isFatal()) return written;
        }
        reportCancelled(source, cancelledLine, status);
        return written;
    }
    bool isCancelled() const { return cancelled_.load(std::memory_order_acquire) != 0; }
    // A write that ends because it was cancelled: the kept hardware error with its line when it is
    // an error, else -88709 from the class's own line.
    void reportCancelled(const nQXQuarl000::tReportSource& source, std::uint32_t line, tStatus2& status);
    // The pushed value after an update's values were written (counts it towards the late threshold).
    std::uint32_t readPushedValue(tStatus2& status) { return controller_->readPushedValue(status); }

    std::uint32_t lateUpdateMask_;
    std::uint32_t missedUpdateMask_;

private:
    bool usesInterrupts() const { return config_.updateWaitMode == 0; }
    void registerHandlers(tStatus2& status);
    void clearHandlers(tStatus2& status);
    void addObserver(tStatus2& status);
    void removeObserver(tStatus2& status);
    void programPushing(std::uint32_t mode, tStatus2& status);
    void keepHardwareError(std::int32_t code, std::uint32_t line);
    void acknowledge(std::uint32_t bits, tStatus2& status);

    tConfig config_;
    // The kept hardware error: its code in the low word, its line in the high word.
    std::atomic<std::uint64_t> hardwareError_;
    nQXKDX3100::tOutTimer* outTimer_;
    nQXKDX3100::tDrevokOutputHWTSPController* controller_;  // owned
    std::atomic<std::uint32_t> cancelled_;
    iSync* updateEvent_;  // owned
    iKDX3OutputTimingControllerPrimitive* timingController_;
    nQXVEN110::iSoftwareEventSink* eventSink_;
    // What commit registered, so that uncommit and the destructor take back only that.
    iOutputFIFOPrimitive* handlerFIFO_;
    bool updateHandlerSet_;
    nQXKDX3R100::iHardwareEventNotifier* observedNotifier_;
};

}  // namespace nQXVEXOP100
