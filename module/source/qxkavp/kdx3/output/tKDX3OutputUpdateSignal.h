// The update signal of an output timing engine: the update terminal (trigger-select group 2 and
// Mode_2 bit 30), the update interrupt (out-timer source 12) with its resolver, which hands each
// update to a handler and to the event callback, and the software update.
//
// The resolver is in the source-12 record while a handler or a callback is set; the owner clears
// both before it destroys the signal.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher.h"
#include "qxkdx3/tInterruptHandlerFaces.h"
#include "qxkdx3/tKDX3OutTimerHelper.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTranslator.h"
#include "source/qxkavp/kdx3/output/iOutputUpdateHandler.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputTerminal.h"
#include "source/qxkavp/kdx3/output/tOutputEventCallback.h"

#include <qx/hlog/tStatus2.h>

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3OutputUpdateSignal : public tKDX3OutputTerminal {
public:
    using tData = nQXKDX3100::tKDX3OutTimerInterruptDispatcher::tData;

    // Source 12. Runs at deferred level inside the dispatcher: no lock taken, nothing allocated.
    class tKDX3OutputUpdateResolver final : public nQXKDX3100::tPrimaryHandlerFace,
                                            public nQXKDX3100::tSecondaryHandlerFace {
    public:
        // The handler's primary half (1 without one).
        std::uint32_t handlePrimary() override;
        // The handler's secondary half, then the callback with the event index: updates plus FIFO
        // errors counted by the dispatcher since they were enabled, minus one.
        void handleSecondary() override;

        std::atomic<iOutputUpdateHandler*> handler{nullptr};
        std::atomic<tOutputEventCallback*> callback{nullptr};
        tData* updateRecord = nullptr;
        tData* fifoErrorRecord = nullptr;
    };

    // The record pointers are taken only when the status is clean; a dispatcher without them reports
    // -50004.
    tKDX3OutputUpdateSignal(nQXKDX3100::tKDX3OutTimerHelper* helper, iKDX3OutputTranslator* translator,
                            nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher, tStatus2& status);
    // Takes the resolver out of the source-12 record when it is still there.
    ~tKDX3OutputUpdateSignal();

    // Mode_2 bit 30 = a terminal is selected, then trigger-select group 2.
    void program(tStatus2& status);
    // Group 2 cleared in the shadow (flushed later with the trigger-select register).
    void clear(tStatus2& status);
    void setHandler(iOutputUpdateHandler* handler, tStatus2& status);
    void clearHandler(tStatus2& status);
    // Null removes the callback.
    void setEventCallback(tOutputEventCallback* callback, tStatus2& status);
    // Counts of the source zeroed, then enabled.
    void enableInterrupt(tStatus2& status);
    // Disables when enabled; always acknowledges.
    void disableInterrupt(tStatus2& status);
    void acknowledgeInterrupt(tStatus2& status);
    // Status_1 bit 21 read afresh; false on an error status.
    bool readStatusBit21(tStatus2& status);
    // Command_1 software update, written under the timer accessor's spin lock.
    void atomicSoftwareUpdate(tStatus2& status);

    bool isInstalled() const { return installed_ != 0; }
    bool isEnabled() const { return enabled_ != 0; }

private:
    class tAtomicSoftwareUpdate;

    void install(tStatus2& status);
    void removeWhenUnused(tStatus2& status);

    nQXKDX3100::tKDX3OutTimerHelper* helper_;
    iKDX3OutputTranslator* translator_;
    tKDX3OutputUpdateResolver resolver_;
    std::uint32_t installed_;
    std::uint32_t handlerSet_;
    std::uint32_t enabled_;
    std::uint32_t callbackSet_;
};

}  // namespace nQXVEXOP100
