// Hardware-timed single-point input for the resource layer: at each sample clock the chip-level
// controller lands one point in its ring; this primitive keeps the settings, forwards set-up and
// teardown to that controller, reads the newest points with time-out, cancel and time stamps, and
// couples the controller to the input timing controller (its single-point face, its start handler
// and its hardware-event notifier).
#pragma once

#include "broker/brokerClass.h"
#include "qxadub/protons/dma/tDMAConfiguration.h"
#include "qxkdx3/iInputHWTSPErrorResolver.h"
#include "qxkdx3/iKDX3_DMAChannel.h"
#include "qxkdx3/tDrevokInputHWTSPController.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "qxkdx3/tStreamCircuitRegMap.gen.h"
#include "source/qxkavp/kdx3/input/iInputHWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/input/iInputStartHandler.h"
#include "source/qxkavp/kdx3/input/iInputTimingControllerPrimitive.h"
#include "source/qxkavr/settings/tInputHWTSPControllerConfig.h"

#include <qx/boft/iInputStream.h>
#include <qx/dub/sync.h>
#include <qx/dub/sysInfo.h>
#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/iHardwareEventObserver.h>
#include <qx/ven/iSoftwareEventSink.h>

#include <atomic>
#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3InputHWTSPControllerPrimitive : public nQXBOFT100::iInputStream,
                                           public iInputStartHandler,
                                           public nQXKDX3R100::iHardwareEventObserver {
public:
    QX_BROKER_CLASS(tKDX3InputHWTSPControllerPrimitive, nQXBOFT100::iInputStream)

    using tStatus2 = nQXHLOG100::tStatus2;
    using tConfig = nQXVEXOR100::tInputHWTSPControllerConfig;

    // For the broker's factory: no controller, no event, no collaborators; every operation that needs
    // the controller reports -50004.
    tKDX3InputHWTSPControllerPrimitive();
    // A missing timing controller or face: -50004, and neither event nor controller is made. An
    // event that cannot be opened is reported with its code and no controller is made either; so is a
    // controller that fails to build.
    tKDX3InputHWTSPControllerPrimitive(nQXKDX3100::tStatusPushMemoryManager* statusPush, std::uint32_t group,
                                       nQXKDX3100::tStreamCircuitRegMap* streamCircuit,
                                       nQXKDX3100::iKDX3_DMAChannel* channel, std::uint32_t linkSize,
                                       std::uint32_t granularity, iInputHWTSPControllerPrimitive* timingHWTSP,
                                       iInputTimingControllerPrimitive* timingController,
                                       nQXKDX3100::iInputHWTSPErrorResolver* errorResolver,
                                       nQXVEXOR100::nQXADUB000::tDMAConfiguration* dmaConfiguration,
                                       tStatus2& status);
    // Takes back what commit registered and is still registered (observer, start handler), then
    // deletes the controller and closes the event.
    ~tKDX3InputHWTSPControllerPrimitive() override;
    tKDX3InputHWTSPControllerPrimitive(const tKDX3InputHWTSPControllerPrimitive&) = delete;
    tKDX3InputHWTSPControllerPrimitive& operator=(const tKDX3InputHWTSPControllerPrimitive&) = delete;

    // Reads count points of sampleSize × samplesPerPoint bytes each, the newest each time; the
    // time-out is in milliseconds (0xFFFFFFFF: none). A read that delivers fewer points reports why:
    // the stored hardware error or -88709 when cancelled, -200474 on the time-out, else -50150. The
    // time of the next point advances by one period per point delivered, also after an error.
    std::uint32_t read(std::uint32_t count, std::uint32_t timeout, void* buffer, const void* extra,
                       nQXBOFT100::iTimeStampSink* sink, tStatus2& status) override;
    // -200455.
    std::uint32_t readSecond(std::uint32_t count, std::uint32_t timeout, void* buffer, const void* extra,
                             nQXBOFT100::iTimeStampSink* sink, tStatus2& status) override;

    // Life cycle. arm and disarm are not supported (-50256).
    virtual void commit(tStatus2& status);
    virtual void arm(tStatus2& status);
    virtual void start(tStatus2& status);
    virtual void stop(tStatus2& status);
    virtual void disarm(tStatus2& status);
    virtual void uncommit(tStatus2& status);
    // From any thread: ends a read or wait in progress; later reads deliver nothing until start.
    virtual void cancel(tStatus2& status);

    // The start handler: the primary half answers 2, the secondary one wakes the sample wait.
    std::uint32_t handlePrimary() override;
    void handleSecondary() override;

    // The hardware-event observer (at deferred level): the code is kept for the cancelled read, a
    // FIFO overflow (-200361) or a stopped acquisition (-200010) as a lost point (-200714).
    void notifyError(std::int32_t code) override;
    void notifyStatus(std::int32_t code) override;

    // What the input single-point supervisor calls, in its order (each returns at once on an error).
    // Wait modes of the settings: 0 event, 1 spin, 2 yield, 3 passed on (the controller refuses it at
    // commit); any other value -50256.
    void setSettings(const tConfig& config, tStatus2& status);
    void acquireStream(tStatus2& status);
    void releaseStream(tStatus2& status);
    std::uint32_t getTransferSize(tStatus2& status);
    void attachBuffer(nQXKDX3100::tKDX3PageList* pages, tStatus2& status);
    void detachBuffer(tStatus2& status);
    nQXKDX3100::tKDX3PageList* getStatusPushLocation(std::uint32_t* groupByteOffset, tStatus2& status);
    void setTimeout(std::int32_t milliseconds, tStatus2& status);
    void waitForNextSampleClock(tStatus2& status);
    void setEventSink(nQXVEN110::iSoftwareEventSink* sink, tStatus2& status);

    const tConfig& getConfig() const { return config_; }
    nQXKDX3100::tDrevokInputHWTSPController* getController() const { return controller_; }
    const tDUBTime128& getPointTime() const { return pointTime_; }
    std::int32_t getHardwareError() const { return hardwareError_.load(std::memory_order_acquire); }

protected:
    // Steps that the family classes share or leave out.
    void registerStartHandler(tStatus2& status);
    void clearStartHandler(tStatus2& status);
    void addObserver(tStatus2& status);
    void removeObserver(tStatus2& status);
    bool hasController(tStatus2& status) const;
    bool usesStartHandler() const { return config_.sampleWaitMode == 0; }
    // The first value of the timing controller's status-pushing enables at start.
    std::int32_t startPushingMode() const { return usesStartHandler() ? 2 : 1; }
    void startController(tStatus2& status);
    void stopController(tStatus2& status);
    void raiseIsDone(tStatus2& status);

    iInputHWTSPControllerPrimitive* timingHWTSP_;
    iInputTimingControllerPrimitive* timingController_;

private:
    tConfig config_;
    nQXKDX3100::tDrevokInputHWTSPController* controller_;  // owned
    // Set by start and cancel on the owner's thread, taken by the read on the reader's.
    std::atomic<std::uint32_t> cancelled_;
    std::atomic<std::uint32_t> firstRead_;
    // The reader's own: only read writes it.
    tDUBTime128 pointTime_;
    iSync* sampleEvent_;  // owned
    std::atomic<std::int32_t> hardwareError_;
    nQXVEN110::iSoftwareEventSink* eventSink_;
    // What commit registered, so that uncommit and the destructor take back only that.
    bool startHandlerSet_;
    nQXKDX3R100::iHardwareEventNotifier* observedNotifier_;
};

}  // namespace nQXVEXOP100
