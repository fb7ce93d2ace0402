// Hardware-timed single-point input over one stream circuit: at each sample clock the chip writes one
// record (the scan's samples and a counter word) into a ring in host memory through a looping DMA
// chain and pushes a 24-bit sample counter into a status-push group. The controller waits for the
// next sample, hands out the newest record, gives the consumed bytes back to the stream circuit as
// transfer credit, and reports late and missed samples.
#pragma once

#include "qxadub/protons/DREVOK/tDREVOKSGL.h"
#include "qxadub/protons/dma/tDMAConfiguration.h"
#include "qxadub/protons/dma/tDirectDMAMap.h"
#include "qxadub/protons/status/tStatus.h"
#include "qxdub/timer/tTimerTimeout.h"
#include "qxkdx3/iInputHWTSPErrorResolver.h"
#include "qxkdx3/iKDX3_DMAChannel.h"
#include "qxkdx3/iKDX3_DMAChannelReserver.h"
#include "qxkdx3/iKDX3_DMAEventObserver.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "qxkdx3/tStreamCircuitRegMap.gen.h"
#include "qxkdx3/tWaitGate.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/dub/sync.h>

#include <atomic>
#include <cstdint>

namespace nQXKDX3100 {

class tDrevokInputHWTSPController : public iKDX3_DMAEventObserver {
public:
    using tWaitTimer = tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient>;
    enum tWaitMode : std::uint32_t { kSpin = 0, kYield = 1, kEvent = 2 };
    static constexpr std::uint32_t kCounterMask = 0xFFFFFF;
    static constexpr std::uint32_t kCounterWordBytes = 4;
    static constexpr std::uint32_t kNoTimeout = 0xFFFFFFFF;

    tDrevokInputHWTSPController(tStatusPushMemoryManager* statusPush, std::uint32_t group,
                                iInputHWTSPErrorResolver* errorResolver, iKDX3_DMAChannel* channel,
                                tStreamCircuitRegMap* streamCircuit, std::uint32_t linkSize,
                                std::uint32_t quantumLimit, iSync* sampleWaiter,
                                nQXVEXOR100::nQXADUB000::tDMAConfiguration* configuration,
                                nQXHLOG100::tStatus2& status);
    // The channel is reserved by attachStreamCircuit and released by detachStreamCircuit.
    tDrevokInputHWTSPController(tStatusPushMemoryManager* statusPush, std::uint32_t group,
                                iInputHWTSPErrorResolver* errorResolver, iKDX3_DMAChannelReserver* channelReserver,
                                tStreamCircuitRegMap* streamCircuit, std::uint32_t linkSize,
                                std::uint32_t quantumLimit, iSync* sampleWaiter,
                                nQXVEXOR100::nQXADUB000::tDMAConfiguration* configuration,
                                nQXHLOG100::tStatus2& status);
    // Does not stop the stream: the owner stops, detaches and resets first. A controller still
    // attached is detached here (on a status of its own), so its channel keeps no observer that is
    // gone.
    ~tDrevokInputHWTSPController() override;
    tDrevokInputHWTSPController(const tDrevokInputHWTSPController&) = delete;
    tDrevokInputHWTSPController& operator=(const tDrevokInputHWTSPController&) = delete;

    // DMA events: only the boundary event matters, and it wakes the record wait.
    void handleEvent26() override;
    void handleEvent15() override;
    void handleEvent27() override;
    void handleBoundaryEvent() override;

    // -1: waits without time-out.
    void setTimeout(std::int32_t timeout, nQXHLOG100::tStatus2& status);
    // From any thread: ends the running wait and every later one until the next start.
    void abort();

    // The owner's operations below (all but setTimeout, abort and getStatusPushMemory) may run on
    // another thread than the waits: each ends a wait that runs meanwhile as aborted (no code,
    // nothing delivered) and changes nothing until it has ended. They come from one thread at a
    // time. A null stream circuit or status-push manager is reported with -50004 by the
    // constructor and by each operation that needs them.
    void attachStreamCircuit(nQXHLOG100::tStatus2& status);
    void detachStreamCircuit(nQXHLOG100::tStatus2& status);
    // The page list must hold at least ringBytes; exactly ringBytes are described to the DMA.
    void attachBuffer(tKDX3PageList* pages, nQXHLOG100::tStatus2& status);
    void resetDMA(nQXHLOG100::tStatus2& status);
    void configure(nQXHLOG100::tStatus2& status);
    void restoreStreamSettings(nQXHLOG100::tStatus2& status);
    void start(nQXHLOG100::tStatus2& status);
    void stop(nQXHLOG100::tStatus2& status);
    void waitForSample(nQXHLOG100::tStatus2& status);
    // Copies the newest record's samples into buffer; 1 when a record was delivered, else 0.
    // waitTimeout 0xFFFFFFFF waits without limit.
    std::uint32_t readSamples(void* buffer, std::uint32_t waitTimeout, nQXHLOG100::tStatus2& status);
    tKDX3PageList* getStatusPushMemory(std::uint32_t* groupByteOffset, nQXHLOG100::tStatus2& status);
    // A late or missed sample, once readCount has reached lateThreshold: the warning when
    // warningFlag is set, else the error, under the merge rule.
    void setWarningOrError(std::int32_t warning, std::int32_t error, std::uint32_t warningFlag,
                           nQXHLOG100::tStatus2& status) const;

    // The ring size computed as attachStreamCircuit does.
    void computeRingGeometry(nQXHLOG100::tStatus2& status);

    iInputHWTSPErrorResolver* errorResolver;
    volatile std::uint32_t* pushedWord;
    tStreamCircuitRegMap* streamCircuit;
    tWaitTimer sampleTimer;
    std::int32_t waitTimeout;
    tWaitTimer readTimer;
    tWaitTimer* activeTimer;
    std::atomic<std::uint32_t> aborted;
    std::uint32_t pushedCount;
    std::uint32_t consumedCount;
    std::uint32_t readIndex;
    std::uint32_t samplesPerRecord;
    std::uint32_t outputSampleBytes;
    std::uint32_t ringSampleBytes;
    std::uint32_t recordDataBytes;
    std::uint32_t ringRecords;
    std::uint32_t ringBytes;
    std::uint32_t fifoBytes;
    std::uint8_t* ring;
    std::uint32_t waitMode;
    bool (tDrevokInputHWTSPController::*waitRoutine)(std::uint32_t waitWhile, std::uint32_t compareValue,
                                                     iSync* waiter, std::uint32_t& pushed,
                                                     nQXHLOG100::tStatus2& status);
    std::uint32_t dataWaitMode;
    void (tDrevokInputHWTSPController::*dataWaitRoutine)(const volatile std::uint32_t* counterWord,
                                                         std::uint32_t records, iSync* event,
                                                         nQXHLOG100::tStatus2& status);
    std::uint32_t lateCheckEnable;
    std::uint32_t lateIsWarning;
    std::uint32_t lateThreshold;
    std::uint32_t readCount;
    std::uint32_t counterMode;
    std::uint32_t errorMask;
    std::uint32_t errorMask2;
    std::uint32_t group;
    tStatusPushMemoryManager* statusPush;
    iKDX3_DMAChannel* channel;
    iKDX3_DMAChannelReserver* channelReserver;
    iSync* sampleWaiter;
    iSync* dmaEvent;
    std::uint64_t boundary;
    std::uint32_t linkSize;
    std::uint32_t quantumLimit;
    std::uint32_t savedTransferLimit;
    std::uint32_t savedQuantumBits;
    std::uint32_t savedEvictionBit;
    // Whether configure saved the stream settings that restoreStreamSettings puts back.
    bool streamSettingsSaved;
    nQXVEXOR100::nQXADUB000::tDREVOKSGL sgl;
    nQXVEXOR100::nQXADUBS100::tStatus dmaStatus;
    nQXVEXOR100::nQXADUB000::tDirectDMAMap dmaMap;

private:
    // Between the waits and the owner's changes.
    tWaitGate gate_;
    // Registered as the channel's observer by attachStreamCircuit.
    bool observing_;
    // Bytes of the ring, from its start, that the read in progress syncs before it looks.
    std::uint64_t syncBytes_;

    void construct(nQXVEXOR100::nQXADUB000::tDMAConfiguration* configuration, nQXHLOG100::tStatus2& status);
    std::uint32_t recordBytes() const { return recordDataBytes + kCounterWordBytes; }
    bool isRunning() const { return ring != nullptr && pushedWord != nullptr && ringRecords != 0; }
    bool hasCollaborators(nQXHLOG100::tStatus2& status) const;
    void wakeWaits();
    // Held by each owner operation for its whole run: the waits have left and stay out.
    tWaitGate::tChange beginChange() {
        return tWaitGate::tChange(gate_, [this] { wakeWaits(); });
    }
    // The running wait must end: aborted, or a change of the owner is pending.
    bool waitEnded() const;
    bool timeIsUp() const;
    // The chip writes the status-push table at any time; each read sees what it wrote before.
    std::uint32_t readPushedWord() const { return __atomic_load_n(pushedWord, __ATOMIC_ACQUIRE); }
    void resolveErrorBits(std::uint32_t word, std::uint32_t mask, std::uint32_t counter,
                          nQXHLOG100::tStatus2& status);
    void startWaitTimer(tWaitTimer& timer, std::uint64_t milliseconds);

    // Sample waits: true when the new pushedCount differs from compareValue.
    bool finishSampleWait(std::uint32_t word, std::uint32_t compareValue, nQXHLOG100::tStatus2& status);
    bool pollSample(bool yield, std::uint32_t line, std::uint32_t waitWhile, std::uint32_t compareValue,
                    std::uint32_t& pushed, nQXHLOG100::tStatus2& status);
    bool spinForSample(std::uint32_t waitWhile, std::uint32_t compareValue, iSync* waiter, std::uint32_t& pushed,
                       nQXHLOG100::tStatus2& status);
    bool yieldForSample(std::uint32_t waitWhile, std::uint32_t compareValue, iSync* waiter, std::uint32_t& pushed,
                        nQXHLOG100::tStatus2& status);
    bool sleepForSample(std::uint32_t waitWhile, std::uint32_t compareValue, iSync* waiter, std::uint32_t& pushed,
                        nQXHLOG100::tStatus2& status);
    // Record waits: done when the counter word shows pushedCount. Each look syncs the ring first.
    void syncRing();
    bool recordArrived(const volatile std::uint32_t* counterWord);
    void pollRecord(bool yield, std::uint32_t line, const volatile std::uint32_t* counterWord,
                    nQXHLOG100::tStatus2& status);
    void spinForRecord(const volatile std::uint32_t* counterWord, std::uint32_t records, iSync* event,
                       nQXHLOG100::tStatus2& status);
    void yieldForRecord(const volatile std::uint32_t* counterWord, std::uint32_t records, iSync* event,
                        nQXHLOG100::tStatus2& status);
    void sleepForRecord(const volatile std::uint32_t* counterWord, std::uint32_t records, iSync* event,
                        nQXHLOG100::tStatus2& status);
};

}  // namespace nQXKDX3100
