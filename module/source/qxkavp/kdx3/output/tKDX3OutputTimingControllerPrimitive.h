// The output timing controller of one KDX3 output block (analog output, correlated digital output):
// it turns its settings and terminals into out-timer programming through eight sub-blocks it owns,
// runs the primitive life cycle, counts the updates generated, performs software updates and relays
// the engine's events (buffer-count terminal count, update, FIFO error) and the PLL's changes to the
// handlers, the callback and the hardware-event notifier.
//
// It shares, without owning, the block's out-timer helper, translator and FIFO, the bus-interface map
// and the board's PLL; it owns its sub-blocks, the notifier and the PLL observer adapter. The owner
// calls initialize once right after construction, and destroys the controller only after uncommit.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher.h"
#include "qxkdx3/tBusInterface.gen.h"
#include "qxkdx3/tKDX3OutTimerHelper.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTranslator.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputBCCounter.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputFIFOPrimitive.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputModeBlock.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputPreStartStrobe.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputStartTriggerBlock.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputTriggerSelect0Block.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputUCCounter.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputUICounter.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputUpdateSignal.h"
#include "source/qxkavp/kdx3/output/tOutputHardwareEventNotifier.h"
#include "source/qxkavp/kdx3/tPLLObserverAdapter.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/tPLLPrimitive.h>
#include <qx/vux/tGUID.h>

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3OutputTimingControllerPrimitive : public iKDX3OutputTimingControllerPrimitive {
public:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tSettings = nQXVEXOR100::tOutputTimingControllerConfig;

    QX_CLASS_IDENTITY(tKDX3OutputTimingControllerPrimitive, iKDX3OutputTimingControllerPrimitive)

    // Makes the notifier and the PLL observer adapter that hands PLL changes to it, and registers the
    // adapter with the PLL. A null helper, translator, FIFO or PLL reports -50004 and makes nothing;
    // the owner then deletes the controller.
    tKDX3OutputTimingControllerPrimitive(const nQXVEXORLP100::tDeviceCaps* caps,
                                         nQXKDX3100::tKDX3OutTimerHelper* helper, iKDX3OutputTranslator* translator,
                                         tKDX3OutputFIFOPrimitive* fifo, const nQXVUX100::tGUID* deviceGUID,
                                         nQXKDX3100::tBusInterface* busInterface, nQXKDX3R100::tPLLPrimitive* pll,
                                         tStatus2& status);
    ~tKDX3OutputTimingControllerPrimitive() override;
    tKDX3OutputTimingControllerPrimitive(const tKDX3OutputTimingControllerPrimitive&) = delete;
    tKDX3OutputTimingControllerPrimitive& operator=(const tKDX3OutputTimingControllerPrimitive&) = delete;

    // Creates the sub-blocks (a failed one is dropped and the rest not made), hands them and the FIFO
    // the settings copy, and resets the block and the timer inside one configuration bracket. Until
    // it has succeeded every operation below reports -50004.
    void initialize(nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher, tStatus2& status);

    // 4 to 37
    void setSettings(const tSettings& settings, tStatus2& status) override;
    void commit(tStatus2& status) override;
    void arm(tStatus2& status) override;
    void start(tStatus2& status) override;
    void stop(tStatus2& status) override;
    void disarm(tStatus2& status) override;
    void uncommit(tStatus2& status) override;
    void setTriggerSelect0ModeBit(std::uint32_t flag, tStatus2& status) override;
    // Waits, as the pre-start wait does, until Status_1 bit 10 is clear (-200621 after a second),
    // then Command_1's software update under the accessor's spin lock.
    void softwareUpdate(tStatus2& status) override;
    bool readStatusBit25(tStatus2& status) override;
    void setUpdateInterval(std::uint32_t interval, tStatus2& status) override;
    const std::uint64_t* getUpdateCount(tStatus2& status) override;
    bool readStatusBit21(tStatus2& status) override;
    void acknowledgeUpdateInterrupt(tStatus2& status) override;
    void enableUpdateInterrupt(tStatus2& status) override;
    void disableUpdateInterrupt(tStatus2& status) override;
    void programOutputControl(std::uint32_t value, tStatus2& status) override;
    void restoreOutputControl(tStatus2& status) override;
    std::uint32_t unsupported22(tStatus2& status) override;
    std::uint32_t unsupported23(tStatus2& status) override;
    bool wantsBufferCountEvents() override;
    bool wantsFIFOErrorEvents() override;
    void setBC_TCHandler(iOutputBC_TCHandler* handler, tStatus2& status) override;
    void clearBC_TCHandler(tStatus2& status) override;
    bool readStatusBit23(tStatus2& status) override;
    std::uint32_t hasBufferCountTerminated() override;
    void setGenericErrorHandler(iGenericErrorHandler* handler, tStatus2& status) override;
    void clearGenericErrorHandler(tStatus2& status) override;
    void setUpdateHandler(iOutputUpdateHandler* handler, tStatus2& status) override;
    void clearUpdateHandler(tStatus2& status) override;
    void setEventCallback(tOutputEventCallback* callback, tStatus2& status) override;
    iOutputFIFOPrimitive* getOutputFIFO() override;
    std::int32_t getStatusBit25Code() override;
    void setTerminalSelections(const tOutputTimingControllerTerminals* terminals, tStatus2& status) override;
    // 38 to 40
    tOutputHardwareEventNotifier* getHardwareEventNotifier() override;
    void setSecondErrorHandler(iGenericErrorHandler* handler, tStatus2& status) override;
    void clearSecondErrorHandler(tStatus2& status) override;

    // The updates generated since arm, from the settings' counts, the buffer counter's terminal
    // counts and the two save registers (read with their values held).
    void computeUpdateCount(tStatus2& status);

    // What a test or a derived controller reads back.
    const tSettings& getSettings() const { return settings_; }
    const nQXVUX100::tGUID* getDeviceGUID() const { return deviceGUID_; }
    iGenericErrorHandler* getGenericErrorHandler() const { return genericErrorHandler_.load(); }
    iGenericErrorHandler* getSecondErrorHandler() const { return secondErrorHandler_.load(); }
    tPLLObserverAdapter* getPLLAdapter() const { return pllAdapter_; }
    bool hasEventCallback() const { return eventFlag_ != 0; }
    tKDX3OutputBCCounter* bcCounter() const { return bcCounter_; }
    tKDX3OutputUpdateSignal* updateSignal() const { return updateSignal_; }

protected:
    // False, with -50004, until initialize has made every sub-block.
    bool ready(tStatus2& status) const;
    tKDX3OutputPreStartStrobe* preStartStrobe() const { return preStartStrobe_; }
    tKDX3OutputUCCounter* ucCounter() const { return ucCounter_; }
    tKDX3OutputUICounter* uiCounter() const { return uiCounter_; }
    tKDX3OutputTriggerSelect0Block* triggerSelect0() const { return triggerSelect0_; }
    tKDX3OutputStartTriggerBlock* startTrigger() const { return startTrigger_; }
    tKDX3OutputFIFOPrimitive* fifo() const { return fifo_; }
    nQXKDX3100::tKDX3OutTimerHelper* helper() const { return helper_; }

private:
    void commitSteps(tStatus2& status);
    void keepFirst(std::atomic<iGenericErrorHandler*>& slot, iGenericErrorHandler* handler, std::uint32_t line,
                   tStatus2& status);

    const nQXVUX100::tGUID* deviceGUID_;
    std::atomic<iGenericErrorHandler*> genericErrorHandler_;
    std::atomic<iGenericErrorHandler*> secondErrorHandler_;
    nQXKDX3100::tKDX3OutTimerHelper* helper_;
    iKDX3OutputTranslator* translator_;
    tSettings settings_;
    tKDX3OutputBCCounter* bcCounter_;
    tKDX3OutputPreStartStrobe* preStartStrobe_;
    tKDX3OutputUCCounter* ucCounter_;
    tKDX3OutputUICounter* uiCounter_;
    tKDX3OutputTriggerSelect0Block* triggerSelect0_;
    tKDX3OutputFIFOPrimitive* fifo_;
    tKDX3OutputStartTriggerBlock* startTrigger_;
    tKDX3OutputModeBlock* modeBlock_;
    tKDX3OutputUpdateSignal* updateSignal_;
    std::uint64_t updateCount_;
    std::uint32_t countLive_;
    nQXKDX3100::tBusInterface* busInterface_;
    std::uint32_t eventFlag_;
    nQXKDX3R100::tPLLPrimitive* pll_;
    tPLLObserverAdapter* pllAdapter_;
    tOutputHardwareEventNotifier* notifier_;
    bool collaborators_;
    // The callback was handed to the FIFO, which the destructor takes back.
    bool fifoHasCallback_;
};

}  // namespace nQXVEXOP100
