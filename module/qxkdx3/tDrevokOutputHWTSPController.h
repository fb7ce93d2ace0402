// Pacing of hardware-timed single-point output: at each update the chip pushes the controller's
// status-push group, writing a data word and a new update sequence into the group's trailer. The
// controller waits for the sequence to move (by spinning, yielding or sleeping on an event the owner
// signals), reports an update that happened before the wait began as late, and hands out the data
// word.
#pragma once

#include "qxdub/timer/tTimerTimeout.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "qxkdx3/tWaitGate.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/dub/sync.h>

#include <atomic>
#include <cstdint>

namespace nQXKDX3100 {

class tDrevokOutputHWTSPController {
public:
    using tWaitTimer = tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient>;
    enum tWaitMode : std::uint32_t { kSpin = 0, kYield = 1, kEvent = 2 };

    // A null statusPush is reported with -50004 by each operation that needs it. Allocates nothing.
    tDrevokOutputHWTSPController(tStatusPushMemoryManager* statusPush, std::uint32_t group, iSync* updateWaiter);
    // Registers nothing anywhere, so there is nothing to let go of.
    ~tDrevokOutputHWTSPController();
    tDrevokOutputHWTSPController(const tDrevokOutputHWTSPController&) = delete;
    tDrevokOutputHWTSPController& operator=(const tDrevokOutputHWTSPController&) = delete;

    // -1: waits without time-out.
    void setTimeout(std::int32_t timeout, nQXHLOG100::tStatus2& status);
    // From any thread: ends the running wait.
    void abort();
    // configure, start and stop may run on another thread than the waits and reads: each ends a
    // wait that runs meanwhile as an abort does and changes nothing until it has ended. They come
    // from one thread at a time.

    // Chooses the wait and binds the group (one kind-0 entry each time it runs).
    void configure(nQXHLOG100::tStatus2& status);
    void start(nQXHLOG100::tStatus2& status);
    void stop(nQXHLOG100::tStatus2& status);
    void doNothing();
    // The pushed data word after the next update; 0 after a time-out, an abort of the event wait or
    // an error.
    std::uint32_t waitForUpdate(nQXHLOG100::tStatus2& status);
    // The pushed data word, without waiting; counts the reads up to lateThreshold + 1.
    std::uint32_t readPushedValue(nQXHLOG100::tStatus2& status);
    tKDX3PageList* getStatusPushMemory(std::uint32_t* groupByteOffset, nQXHLOG100::tStatus2& status);

    tWaitTimer timer;
    std::int32_t waitTimeout;
    std::atomic<std::uint32_t> aborted;
    tWaitTimer* activeTimer;
    std::uint32_t waitMode;
    std::uint32_t (tDrevokOutputHWTSPController::*waitRoutine)(nQXHLOG100::tStatus2& status);
    std::uint32_t lateIsWarning;
    std::uint32_t readCount;
    std::uint32_t lateThreshold;
    volatile std::uint32_t* dataWord;
    volatile std::uint32_t* trailerWord;
    std::uint8_t lastSequence;
    std::uint32_t group;
    tStatusPushMemoryManager* statusPush;
    iSync* updateWaiter;

private:
    bool hasStatusPush(nQXHLOG100::tStatus2& status) const;
    void wakeWait();
    // The running wait must end: aborted, or a change of the owner is pending.
    bool waitEnded() const;
    // Held by configure, start and stop for their whole run: the waits have left and stay out.
    tWaitGate::tChange beginChange() {
        return tWaitGate::tChange(gate_, [this] { wakeWait(); });
    }
    bool isConfigured(nQXHLOG100::tStatus2& status) const;
    std::uint8_t readSequence() const;
    std::uint32_t readDataWord() const;
    void checkLate(std::uint8_t sequence, nQXHLOG100::tStatus2& status) const;
    std::uint32_t poll(bool yield, nQXHLOG100::tStatus2& status);
    std::uint32_t spinForUpdate(nQXHLOG100::tStatus2& status);
    std::uint32_t yieldForUpdate(nQXHLOG100::tStatus2& status);
    std::uint32_t sleepForUpdate(nQXHLOG100::tStatus2& status);

    // Between the waits and the owner's changes.
    tWaitGate gate_;
};

}  // namespace nQXKDX3100
