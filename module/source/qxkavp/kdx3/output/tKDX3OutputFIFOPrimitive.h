// What every output FIFO of the chip shares (the analog-output FIFO, the correlated digital-output
// FIFO): its state in the out-timer's Status_1, the clear through the out-timer's Reset word, the FIFO
// mode from the paired controller's settings, and the FIFO-error interrupt (out-timer source 13)
// relayed to one error handler and to the controller's event callback. The sample width, the channel
// order and the zero fill belong to each concrete FIFO.
//
// Slots 23 to 27 follow those of iOutputFIFOPrimitive in declaration order; setEventCallback is
// called by the controller only.
#pragma once

#include "qxdub/timer/tTimerTimeout.h"
#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher.h"
#include "qxkdx3/tInterruptHandlerFaces.h"
#include "qxkdx3/tKDX3OutTimerHelper.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTranslator.h"
#include "source/qxkavp/kdx3/output/iOutputFIFOPrimitive.h"
#include "source/qxkavp/kdx3/output/tOutputEventCallback.h"
#include "source/qxkavr/settings/tOutputTimingControllerConfig.h"

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3OutputFIFOPrimitive : public iOutputFIFOPrimitive {
public:
    using tSettings = nQXVEXOR100::tOutputTimingControllerConfig;
    using tRecord = nQXKDX3100::tKDX3OutTimerInterruptDispatcher::tData;
    using tSettleTimer = tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebasePrecise>;

    // The two handler faces installed in the source-13 record. Each calls the error handler and the
    // callback registered now, or does nothing without them.
    class tKDX3OutputErrorResolver final : public nQXKDX3100::tPrimaryHandlerFace,
                                           public nQXKDX3100::tSecondaryHandlerFace {
    public:
        tKDX3OutputErrorResolver(tRecord* update, tRecord* error)
            : handler_(nullptr), callback_(nullptr), update_(update), error_(error) {}
        tKDX3OutputErrorResolver(const tKDX3OutputErrorResolver&) = delete;
        tKDX3OutputErrorResolver& operator=(const tKDX3OutputErrorResolver&) = delete;

        nQXKDX3100::iPrimaryInterruptHandler* primaryFace() { return this; }
        nQXKDX3100::iSecondaryInterruptHandler* secondaryFace() { return this; }

        // The handler's handlePrimary (0).
        std::uint32_t handlePrimary() override;
        // The handler's handleSecondary, then the callback with the event index: update interrupts
        // plus FIFO-error interrupts counted by the dispatcher, minus one, in 32 bits.
        void handleSecondary() override;

        // Written on the caller's thread while the dispatcher may read them at deferred level.
        std::atomic<iOutputErrorHandler*>& handlerSlot() { return handler_; }
        iOutputErrorHandler* getHandler() const { return handler_.load(); }
        std::atomic<tOutputEventCallback*>& callbackSlot() { return callback_; }
        tOutputEventCallback* getCallback() const { return callback_.load(); }
        tRecord* updateRecord() const { return update_; }
        tRecord* errorRecord() const { return error_; }

    private:
        std::atomic<iOutputErrorHandler*> handler_;
        std::atomic<tOutputEventCallback*> callback_;
        tRecord* update_;
        tRecord* error_;
    };

    // Stores the three (none owned); the resolver takes the dispatcher's source-12 and source-13
    // records when the status is clean. Touches no hardware.
    tKDX3OutputFIFOPrimitive(nQXKDX3100::tKDX3OutTimerHelper* helper, iKDX3OutputTranslator* translator,
                             nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher, tStatus2& status);
    // Takes the resolver out of the source-13 record when it is still installed there.
    ~tKDX3OutputFIFOPrimitive() override;
    tKDX3OutputFIFOPrimitive(const tKDX3OutputFIFOPrimitive&) = delete;
    tKDX3OutputFIFOPrimitive& operator=(const tKDX3OutputFIFOPrimitive&) = delete;

    // 3 to 5: the out-timer's FIFO state is 1, 3 (full) or 2.
    bool isFIFOState1(tStatus2& status) override;
    bool isFIFOFull(tStatus2& status) override;
    bool isFIFOState2(tStatus2& status) override;
    bool readStatusBit17(tStatus2& status) override;
    bool readStatusBit26(tStatus2& status) override;
    // In state 1 the zero fill first; then Reset strobe 8 and the accessor flush, the cleared mark,
    // and a settle of 700 ns (spinning).
    void clear(tStatus2& status) override;
    void clearIfNeeded(tStatus2& status) override;
    void unsupported10(tStatus2& status) override;
    void unsupported11(tStatus2& status) override;
    void unsupported12(tStatus2& status) override;
    void unsupported13(tStatus2& status) override;
    void unsupported14(tStatus2& status) override;
    void unsupported15(tStatus2& status) override;
    void unsupported16(tStatus2& status) override;
    // Installs the resolver once; on a failed install the handler is dropped again.
    void setErrorHandler(iOutputErrorHandler* handler, tStatus2& status) override;
    // Removes the resolver unless a callback still needs it.
    void clearErrorHandler(tStatus2& status) override;
    std::uint32_t reserved19(tStatus2& status) override;
    void acknowledgeErrorInterrupt(tStatus2& status) override;
    void enableErrorInterrupt(tStatus2& status) override;
    void disableErrorInterrupt(tStatus2& status) override;

    // 23: the paired controller's settings copy; it stays the controller's.
    virtual void setSettingsPointer(const tSettings* settings, tStatus2& status);
    // 24: the FIFO use flag (field 15), the translated FIFO mode (field 17) and its flag (field 18).
    virtual void programFIFOMode(tStatus2& status);
    // 25: the next clearIfNeeded clears again.
    virtual void forgetCleared(tStatus2& status);
    // 26: the settings' channel order into the block.
    virtual void programChannelOrder(tStatus2& status) = 0;
    // 27: zero samples that push a FIFO in state 1 on, so that the reset finds it settled.
    virtual void fillZeros(tStatus2& status) = 0;

    // A callback installs the resolver once; null drops it and removes the resolver unless an error
    // handler still needs it (the removal's status is merged into the caller's).
    void setEventCallback(tOutputEventCallback* callback, tStatus2& status);

    // For tests and the derived classes: what the FIFO holds.
    const tSettings* getSettings() const { return settings_; }
    bool isCleared() const { return cleared_ != 0; }
    bool isInstalled() const { return installed_ != 0; }
    tKDX3OutputErrorResolver& getErrorResolver() { return resolver_; }

protected:
    nQXKDX3100::tKDX3OutTimerHelper* helper() const { return helper_; }
    iKDX3OutputTranslator* translator() const { return translator_; }
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher() const { return dispatcher_; }
    // The out-timer's map, or null with -50004 in the status.
    nQXKDX3100::tOutTimer* timerOrReport(tStatus2& status) const;
    // The settings, or null with -50004 in the status.
    const tSettings* settingsOrReport(tStatus2& status) const;
    // The cleared mark, for a FIFO whose clear is its own.
    void setCleared(bool cleared) { cleared_ = cleared ? 1 : 0; }

private:
    // One bit of Status_1, refreshed; false on an error.
    bool statusBit(std::uint32_t bit, tStatus2& status);
    bool fifoStateIs(std::uint32_t state, tStatus2& status);
    // The source-13 record, or null with -50004 in the status.
    tRecord* errorRecordOrReport(tStatus2* status) const;
    void install(tStatus2& status);
    void removeResolver(tStatus2& status);

    const tSettings* settings_;
    nQXKDX3100::tKDX3OutTimerHelper* helper_;
    std::uint32_t cleared_;
    iKDX3OutputTranslator* translator_;
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher_;
    tSettleTimer settleTimer_;
    tKDX3OutputErrorResolver resolver_;
    std::uint32_t installed_;
    std::uint32_t handlerSet_;
    std::uint32_t callbackSet_;
};

}  // namespace nQXVEXOP100
