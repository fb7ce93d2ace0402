#include "qxkdx3/tDrevokInputHWTSPController.h"

#include "qxadub/protons/DREVOK/deviceRange.h"
#include "qxkdx3/helperSequences.h"
#include "qxkdx3/hwtspControllerServices.h"
#include "qxkdx3/tHardwarePollingTimer.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/thread.h>

#include <cstring>

namespace nQXKDX3100 {

using namespace nQXQuarl000::nStatusCode;
using nQXVEXOR100::nQXADUB000::deviceRange;
using nQXVEXOR100::nQXADUBS100::convertToStatus2;

namespace {
constexpr nQXQuarl000::tReportSource kSource("qxkdx3/tDrevokInputHWTSPController");

constexpr std::uint32_t kLateWarningLine = 135;
constexpr std::uint32_t kEventOpenLine = 160;
constexpr std::uint32_t kNoCollaboratorLine = 165;
constexpr std::uint32_t kLateErrorLine = 139;
constexpr std::uint32_t kNotRunningLine = 470;
constexpr std::uint32_t kNoBufferLine = 472;
constexpr std::uint32_t kSampleWidthLine = 484;
constexpr std::uint32_t kCreditLine = 490;
constexpr std::uint32_t kRepeatedSampleLine = 507;
constexpr std::uint32_t kNoChannelLine = 540;
constexpr std::uint32_t kRecordSizeLine = 545;
constexpr std::uint32_t kBufferTooSmallLine = 590;
constexpr std::uint32_t kWaitModeLine = 637;
constexpr std::uint32_t kDataWaitModeLine = 655;
constexpr std::uint32_t kReadWidthLine = 660;
constexpr std::uint32_t kGeometryLine = 668;
constexpr std::uint32_t kStartGeometryLine = 700;
constexpr std::uint32_t kStillRunningLine = 702;
constexpr std::uint32_t kStillActiveLine = 835;
constexpr std::uint32_t kSpinSampleLine = 1034;
constexpr std::uint32_t kYieldSampleLine = 1087;
constexpr std::uint32_t kEventSampleLine = 1145;
constexpr std::uint32_t kSpinRecordLine = 1216;
constexpr std::uint32_t kYieldRecordLine = 1252;
constexpr std::uint32_t kEventRecordLine = 1298;

// Stream control and status.
constexpr std::uint32_t kStreamReset = 4;
constexpr std::uint32_t kStreamEnable = 1;
constexpr std::uint32_t kStreamStart = 0x100;
constexpr std::uint32_t kStreamStop = 0x800;
constexpr std::uint32_t kStreamStopped = 0x400;
// The channel's status once it runs.
constexpr std::uint32_t kChannelRunning = 0x4000;

constexpr iSync::tParam kEventParam{1, iSync::kEvent, 12, 0, 0};
constexpr std::uint32_t kEntryKindNone = 0;
constexpr std::uint64_t kAllBytes = ~std::uint64_t{0};
constexpr std::uint32_t kLargestRing = 0x80000000;  // the largest power of two of records we size to

std::uint32_t counterOf(std::uint32_t word) { return word & tDrevokInputHWTSPController::kCounterMask; }

void yieldProcessor() { tThreadUtility::yield(nullptr, nullptr); }

}  // namespace

tDrevokInputHWTSPController::tDrevokInputHWTSPController(tStatusPushMemoryManager* manager, std::uint32_t groupIndex,
                                                         iInputHWTSPErrorResolver* resolver,
                                                         iKDX3_DMAChannel* dmaChannel, tStreamCircuitRegMap* circuit,
                                                         std::uint32_t links, std::uint32_t quantum, iSync* waiter,
                                                         nQXVEXOR100::nQXADUB000::tDMAConfiguration* configuration,
                                                         nQXHLOG100::tStatus2& status)
    : errorResolver(resolver), pushedWord(nullptr), streamCircuit(circuit),
      sampleTimer(0, kTimerTimeUnitMilliseconds, 0, nullptr), waitTimeout(-1),
      readTimer(0, kTimerTimeUnitMilliseconds, 0, nullptr), activeTimer(nullptr), aborted(0), pushedCount(0xFFFFFFFF),
      consumedCount(0xFFFFFFFF), readIndex(0xFFFFFFFF), samplesPerRecord(1), outputSampleBytes(2), ringSampleBytes(4),
      recordDataBytes(0xFFFFFFFF), ringRecords(1), ringBytes(0), fifoBytes(0), ring(nullptr), waitMode(kSpin),
      waitRoutine(&tDrevokInputHWTSPController::spinForSample), dataWaitMode(kSpin),
      dataWaitRoutine(&tDrevokInputHWTSPController::spinForRecord), lateCheckEnable(0), lateIsWarning(0),
      lateThreshold(0xFFFFFFFF), readCount(0), counterMode(0), errorMask(0xFF000000), errorMask2(0),
      group(groupIndex), statusPush(manager), channel(dmaChannel), channelReserver(nullptr), sampleWaiter(waiter),
      dmaEvent(nullptr), boundary(0), linkSize(links), quantumLimit(quantum), savedTransferLimit(0),
      savedQuantumBits(0), savedEvictionBit(0), streamSettingsSaved(false), sgl(), dmaStatus(),
      dmaMap(configuration, dmaStatus), observing_(false), syncBytes_(0) {
    construct(configuration, status);
}

tDrevokInputHWTSPController::tDrevokInputHWTSPController(
    tStatusPushMemoryManager* manager, std::uint32_t groupIndex, iInputHWTSPErrorResolver* resolver,
    iKDX3_DMAChannelReserver* reserver, tStreamCircuitRegMap* circuit, std::uint32_t links, std::uint32_t quantum,
    iSync* waiter, nQXVEXOR100::nQXADUB000::tDMAConfiguration* configuration, nQXHLOG100::tStatus2& status)
    : tDrevokInputHWTSPController(manager, groupIndex, resolver, static_cast<iKDX3_DMAChannel*>(nullptr), circuit,
                                  links, quantum, waiter, configuration, status) {
    channelReserver = reserver;
}

void tDrevokInputHWTSPController::construct(nQXVEXOR100::nQXADUB000::tDMAConfiguration* configuration,
                                            nQXHLOG100::tStatus2& status) {
    convertToStatus2(dmaStatus, status);
    if (status.isFatal() || !hasCollaborators(status)) return;
    std::int32_t code = 0;
    dmaEvent = syncOpen(kEventParam, &code);
    if (dmaEvent == nullptr) kSource.report(status, code < 0 ? code : kOutOfMemory, kEventOpenLine);
    if (status.isFatal()) return;
    streamCircuit->StreamFifoSizeReg.refresh(&status);
    fifoBytes = streamCircuit->StreamFifoSizeReg.shadow;
    sgl.initialize(configuration, linkSize, dmaStatus);
    convertToStatus2(dmaStatus, status);
}

// An owner that never detached leaves this object registered as its channel's observer: the
// destructor lets go, so that no boundary word reaches freed memory.
tDrevokInputHWTSPController::~tDrevokInputHWTSPController() {
    if (observing_ || (channelReserver != nullptr && channel != nullptr)) {
        nQXHLOG100::tStatus2 local;
        detachStreamCircuit(local);
    }
    syncClose(dmaEvent, nullptr);
}

bool tDrevokInputHWTSPController::hasCollaborators(nQXHLOG100::tStatus2& status) const {
    if (streamCircuit != nullptr && statusPush != nullptr) return true;
    kSource.report(status, kMissingObject, kNoCollaboratorLine);
    return false;
}

// Wakes the waits that block, so that they see the gate close (abort does the same with its flag).
void tDrevokInputHWTSPController::wakeWaits() {
    if (dmaEvent != nullptr) dmaEvent->signal(nullptr);
    if (sampleWaiter != nullptr) sampleWaiter->signal(nullptr);
}

bool tDrevokInputHWTSPController::waitEnded() const { return aborted.load() != 0 || gate_.closing(); }

// The ring up to the end of the record being read, as the device wrote it: a bounced ring is
// copied back from where the device writes, and nothing of it is read before that.
void tDrevokInputHWTSPController::syncRing() {
    dmaMap.completeDMA(syncBytes_);
    std::atomic_thread_fence(std::memory_order_acquire);
}

bool tDrevokInputHWTSPController::recordArrived(const volatile std::uint32_t* counterWord) {
    syncRing();
    return (*counterWord & kCounterMask) == pushedCount;
}

void tDrevokInputHWTSPController::handleEvent26() {}
void tDrevokInputHWTSPController::handleEvent15() {}
void tDrevokInputHWTSPController::handleEvent27() {}
void tDrevokInputHWTSPController::handleBoundaryEvent() {
    if (dmaEvent != nullptr) dmaEvent->signal(nullptr);
}

void tDrevokInputHWTSPController::setTimeout(std::int32_t timeout, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    waitTimeout = timeout;
}

void tDrevokInputHWTSPController::abort() {
    aborted.store(1);
    wakeWaits();
}

void tDrevokInputHWTSPController::attachStreamCircuit(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !hasCollaborators(status)) return;
    const auto change = beginChange();
    if (channelReserver != nullptr) {
        channel = channelReserver->reserveChannel(status);
        if (status.isFatal()) return;
        if (channel != nullptr) {
            const std::uint32_t number = channel->getChannelNumber();
            auto& peer = streamCircuit->StreamPeerStreamNumber[0];
            peer.setField(tStreamCircuitRegMap::tStreamPeerStreamNumber::kStreamNumberField, number & 0x3FF, &status);
            peer.flush(&status, false);
        }
    }
    if (channel == nullptr) kSource.report(status, kMissingObject, kNoChannelLine);
    if (channel != nullptr && !status.isFatal()) {
        channel->setObserver(this, status);
        observing_ = !status.isFatal();
    }
    computeRingGeometry(status);
    // A channel given back must not keep this object as its observer.
    if (status.isFatal() && channelReserver != nullptr && channel != nullptr) {
        nQXHLOG100::tStatus2 local;
        if (observing_) channel->clearObserver(local);
        observing_ = false;
        channelReserver->releaseChannel(channel, local);
        channel = nullptr;
    }
}

// The smallest power of two of records (at least 2) that covers the stream FIFO, or one record when
// a record alone is larger. A ring that does not fit 32 bits is refused.
void tDrevokInputHWTSPController::computeRingGeometry(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    const std::uint64_t record = std::uint64_t{recordDataBytes} + kCounterWordBytes;
    std::uint64_t records = 1;
    if (fifoBytes > record) {
        records = 2;
        while (records * record < fifoBytes && records < kLargestRing) records *= 2;
    }
    if (record * records > 0xFFFFFFFFu || (records > 1 && record * records < fifoBytes)) {
        kSource.report(status, kInvalidArgument, kRecordSizeLine);
        return;
    }
    ringRecords = static_cast<std::uint32_t>(records);
    ringBytes = static_cast<std::uint32_t>(record * records);
}

void tDrevokInputHWTSPController::detachStreamCircuit(nQXHLOG100::tStatus2& status) {
    const auto change = beginChange();
    ringRecords = 0;
    ringBytes = 0;
    nQXHLOG100::tStatus2 local;
    if (channel != nullptr) channel->clearObserver(local);
    observing_ = false;
    status.assign(local);
    if (channelReserver != nullptr && channel != nullptr) {
        nQXHLOG100::tStatus2 release;
        channelReserver->releaseChannel(channel, release);
        status.assign(release);
        channel = nullptr;
    }
}

void tDrevokInputHWTSPController::attachBuffer(tKDX3PageList* pages, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (pages == nullptr || ringBytes == 0 || pages->getSize() < ringBytes) {
        kSource.report(status, kInvalidArgument, kBufferTooSmallLine);
        return;
    }
    const auto change = beginChange();
    dmaStatus.clear();
    dmaMap.load(pages->getPageList(), 0, ringBytes, nQXVEXOR100::nQXADUB000::kDMAFromDevice, dmaStatus);
    convertToStatus2(dmaStatus, status);
    nQXVEXOP100::loadScatterGatherList(sgl, dmaMap, status);
    if (status.isFatal()) return;
    ring = static_cast<std::uint8_t*>(pages->mapToKernel(status));
}

void tDrevokInputHWTSPController::resetDMA(nQXHLOG100::tStatus2&) {
    const auto change = beginChange();
    ring = nullptr;
    sgl.reset();
    dmaMap.unload();
}

void tDrevokInputHWTSPController::configure(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !hasCollaborators(status)) return;
    const auto change = beginChange();
    switch (waitMode) {
    case kSpin: waitRoutine = &tDrevokInputHWTSPController::spinForSample; break;
    case kYield: waitRoutine = &tDrevokInputHWTSPController::yieldForSample; break;
    case kEvent: waitRoutine = &tDrevokInputHWTSPController::sleepForSample; break;
    default: kSource.report(status, kOutOfRange, kWaitModeLine); return;
    }
    switch (dataWaitMode) {
    case kSpin: dataWaitRoutine = &tDrevokInputHWTSPController::spinForRecord; break;
    case kYield: dataWaitRoutine = &tDrevokInputHWTSPController::yieldForRecord; break;
    case kEvent: dataWaitRoutine = &tDrevokInputHWTSPController::sleepForRecord; break;
    default: kSource.report(status, kOutOfRange, kDataWaitModeLine); return;
    }
    // A read must be able to hand out every record: its width, and samples that lie in the record.
    const std::uint64_t readBytes = std::uint64_t{samplesPerRecord} * sizeof(std::uint32_t);
    if ((outputSampleBytes != 2 && outputSampleBytes != 4) || readBytes > recordDataBytes) {
        kSource.report(status, kOutOfRange, kReadWidthLine);
        return;
    }
    if (std::uint64_t{recordBytes()} * ringRecords != ringBytes || ringBytes == 0) {
        kSource.report(status, kInvalidArgument, kGeometryLine);
        return;
    }
    using nHelperSequence::storeBits;
    tStreamCircuitRegMap& circuit = *streamCircuit;
    circuit.StreamTransferLimitReg.refresh(nullptr);
    savedTransferLimit = circuit.StreamTransferLimitReg.shadow;
    streamSettingsSaved = true;
    const std::uint32_t quantum = nQXVEXOP100::greatestCommonDivisor(recordBytes(), quantumLimit);
    circuit.StreamTransferLimitReg.setTransferLimit(quantum, &status);
    circuit.StreamTransferLimitReg.flush(&status, false);
    circuit.StreamQuantumReg.refresh(&status);
    savedQuantumBits = circuit.StreamQuantumReg.shadow & 3;
    storeBits(circuit.StreamQuantumReg, 1, 0, 0, &status);
    circuit.StreamQuantumReg.flush(&status, false);
    circuit.StreamEvictionReg.refresh(&status);
    savedEvictionBit = circuit.StreamEvictionReg.shadow >> 31;
    storeBits(circuit.StreamEvictionReg, 31, 31, 1, &status);
    circuit.StreamEvictionReg.flush(&status, false);
    circuit.StreamPacketAlignmentReg.writeRegister(0, &status);
    nHelperSequence::flushBlock(circuit.accessor, &status);
}

// Only what configure saved is put back: a circuit that configure never changed keeps its settings.
void tDrevokInputHWTSPController::restoreStreamSettings(nQXHLOG100::tStatus2& status) {
    using nHelperSequence::storeBits;
    if (!streamSettingsSaved) return;
    const auto change = beginChange();
    streamSettingsSaved = false;
    nQXHLOG100::tStatus2 local;
    tStreamCircuitRegMap& circuit = *streamCircuit;
    storeBits(circuit.StreamQuantumReg, 1, 0, savedQuantumBits, &local);
    circuit.StreamQuantumReg.flush(&local, false);
    storeBits(circuit.StreamEvictionReg, 31, 31, savedEvictionBit, &local);
    circuit.StreamEvictionReg.flush(&local, false);
    nHelperSequence::storeAndForceOnChange(circuit.StreamTransferLimitReg, savedTransferLimit, &local);
    nHelperSequence::flushBlock(circuit.accessor, &local);
    status.assign(local);
}

void tDrevokInputHWTSPController::start(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !hasCollaborators(status)) return;
    const auto change = beginChange();
    if (ring == nullptr || channel == nullptr || dmaEvent == nullptr || ringBytes == 0 ||
        std::uint64_t{recordBytes()} * ringRecords != ringBytes || dmaMap.getSize() != ringBytes) {
        kSource.report(status, kInvalidArgument, kStartGeometryLine);
        return;
    }
    // A stream whose channel still runs keeps its ring, counters and group.
    const bool stillRunning = channel->isActive(status);
    if (status.isFatal()) return;
    if (stillRunning) {
        kSource.report(status, kInvalidArgument, kStillRunningLine);
        return;
    }
    // The emptied ring also where the device writes it: a bounced ring would otherwise hand the
    // records of the last run back at the first sync.
    std::memset(ring, 0, ringBytes);
    dmaMap.writeThroughToDevice(ringBytes);
    aborted.store(0);
    const std::uint32_t first = counterMode != 0 ? kCounterMask : 0;
    pushedCount = consumedCount = first;
    readIndex = ringRecords - 1;
    statusPush->fillGroup(group, static_cast<std::int32_t>(first), status);
    statusPush->addEntry(group, kEntryKindNone, 0, status);
    pushedWord = statusPush->getGroupData(group, status);
    statusPush->enableGroup(group, status);
    if (status.isFatal()) return;

    tStreamCircuitRegMap& circuit = *streamCircuit;
    circuit.StreamControlStatusReg.writeRegister(kStreamReset, &status);
    circuit.StreamControlStatusReg.writeRegister(kStreamEnable, &status);
    dmaMap.prepareForDMA();
    boundary = 0;
    const auto firstLink = sgl.getFirstLink();
    channel->start({firstLink.busAddress, firstLink.usedBytes}, true, status);
    tHardwarePollingTimer poll;
    poll.waitUntil([&] { return (channel->readStatus() & kChannelRunning) != 0; }, status);
    circuit.StreamControlStatusReg.writeRegister(kStreamStart, &status);
    circuit.StreamAdditiveTransferCountReg.writeRegister(ringBytes, &status);
    readCount = 0;
    if (status.isFatal()) {
        // Nothing of a failed start stays switched on.
        nQXHLOG100::tStatus2 local;
        channel->stop(local);
        statusPush->disableGroup(group, local);
    }
}

void tDrevokInputHWTSPController::stop(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !hasCollaborators(status)) return;
    if (channel == nullptr) {
        kSource.report(status, kInvalidArgument, kNotRunningLine);
        return;
    }
    const auto change = beginChange();
    tStreamCircuitRegMap& circuit = *streamCircuit;
    circuit.StreamControlStatusReg.writeRegister(kStreamStop, &status);
    tHardwarePollingTimer poll;
    poll.waitUntil(
        [&] {
            if (status.isFatal()) return true;
            return (circuit.StreamControlStatusReg.readRegister(&status) & kStreamStopped) != 0;
        },
        status);
    if (status.isFatal()) return;
    tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebaseEfficient> deadline(1, kTimerTimeUnitSeconds, 1, nullptr);
    // The time is taken before each look at the channel: one that ended in the step in which the
    // time ran out stopped in time.
    bool active = true;
    for (;;) {
        const bool timeUp = deadline.isTimeout(nullptr);
        active = channel->isActive(status);
        if (!active || timeUp) break;
        yieldProcessor();
    }
    if (active) {
        kSource.report(status, kDeviceStillBusy, kStillActiveLine);
        return;
    }
    dmaMap.completeDMA(kAllBytes);
    statusPush->disableGroup(group, status);
}

bool tDrevokInputHWTSPController::timeIsUp() const {
    if (activeTimer == nullptr) return false;
    std::int32_t code = 0;
    const bool passed = activeTimer->isTimeout(&code);
    if (code < 0 || passed) return true;
    const std::uint64_t remaining = activeTimer->getRemainingTime(kTimerTimeUnitMilliseconds, &code);
    return code < 0 || remaining == 0;
}

void tDrevokInputHWTSPController::startWaitTimer(tWaitTimer& timer, std::uint64_t milliseconds) {
    timer = tWaitTimer(milliseconds, kTimerTimeUnitMilliseconds, 1, nullptr);
    activeTimer = &timer;
}

void tDrevokInputHWTSPController::resolveErrorBits(std::uint32_t word, std::uint32_t mask, std::uint32_t counter,
                                                   nQXHLOG100::tStatus2& status) {
    if ((word & mask) != 0 && errorResolver != nullptr)
        errorResolver->resolveError(word, counter, ringRecords, status);
}

bool tDrevokInputHWTSPController::finishSampleWait(std::uint32_t word, std::uint32_t compareValue,
                                                   nQXHLOG100::tStatus2& status) {
    pushedCount = counterOf(word);
    resolveErrorBits(word, errorMask, consumedCount, status);
    return pushedCount != compareValue;
}

// The time is taken before each read; a counter that moved in the pass in which the time ran out is
// still a sample, not a time-out.
inline bool tDrevokInputHWTSPController::pollSample(bool yield, std::uint32_t line, std::uint32_t waitWhile,
                                                    std::uint32_t compareValue, std::uint32_t& pushed,
                                                    nQXHLOG100::tStatus2& status) {
    for (;;) {
        const bool timeUp = timeIsUp();
        pushed = readPushedWord();
        if (counterOf(pushed) != waitWhile || waitEnded()) return finishSampleWait(pushed, compareValue, status);
        if (timeUp) {
            pushedCount = counterOf(pushed);
            kSource.report(status, kWaitTimedOut, line);
            return pushedCount != compareValue;
        }
        if (yield) yieldProcessor();
    }
}

bool tDrevokInputHWTSPController::spinForSample(std::uint32_t waitWhile, std::uint32_t compareValue, iSync*,
                                                std::uint32_t& pushed, nQXHLOG100::tStatus2& status) {
    return pollSample(false, kSpinSampleLine, waitWhile, compareValue, pushed, status);
}

bool tDrevokInputHWTSPController::yieldForSample(std::uint32_t waitWhile, std::uint32_t compareValue, iSync*,
                                                 std::uint32_t& pushed, nQXHLOG100::tStatus2& status) {
    return pollSample(true, kYieldSampleLine, waitWhile, compareValue, pushed, status);
}

// Sleeps on the waiter for what is left of the time, re-reading after each wake-up; a counter that
// moved by the time the wait ran out is still a sample.
bool tDrevokInputHWTSPController::sleepForSample(std::uint32_t waitWhile, std::uint32_t compareValue, iSync* waiter,
                                                 std::uint32_t& pushed, nQXHLOG100::tStatus2& status) {
    pushed = readPushedWord();
    while (counterOf(pushed) == waitWhile && !waitEnded()) {
        std::uint32_t timeout = kSyncWaitForever;
        if (activeTimer != nullptr) {
            std::int32_t code = 0;
            const std::uint64_t remaining = activeTimer->getRemainingTime(kTimerTimeUnitMilliseconds, &code);
            timeout = remaining >= kSyncWaitForever ? kSyncWaitForever - 1 : static_cast<std::uint32_t>(remaining);
        }
        const bool signalled = waiter != nullptr && waiter->wait(timeout, nullptr) != 0;
        // A waiter that stays signalled (or is signalled for something else) does not stretch the
        // wait past its time.
        const bool timeUp = !signalled || timeIsUp();
        pushed = readPushedWord();
        if (counterOf(pushed) != waitWhile) break;
        if (timeUp) {
            pushedCount = counterOf(pushed);
            kSource.report(status, kWaitTimedOut, kEventSampleLine);
            return pushedCount != compareValue;
        }
    }
    return finishSampleWait(pushed, compareValue, status);
}

void tDrevokInputHWTSPController::pollRecord(bool yield, std::uint32_t line,
                                             const volatile std::uint32_t* counterWord,
                                             nQXHLOG100::tStatus2& status) {
    for (;;) {
        const bool timeUp = timeIsUp();
        if (recordArrived(counterWord) || waitEnded()) return;
        if (timeUp) {
            kSource.report(status, kWaitTimedOut, line);
            return;
        }
        if (yield) yieldProcessor();
    }
}

void tDrevokInputHWTSPController::spinForRecord(const volatile std::uint32_t* counterWord, std::uint32_t, iSync*,
                                                nQXHLOG100::tStatus2& status) {
    pollRecord(false, kSpinRecordLine, counterWord, status);
}

void tDrevokInputHWTSPController::yieldForRecord(const volatile std::uint32_t* counterWord, std::uint32_t, iSync*,
                                                 nQXHLOG100::tStatus2& status) {
    pollRecord(true, kYieldRecordLine, counterWord, status);
}

// The channel raises its boundary event once the DMA has passed the bytes consumed so far.
void tDrevokInputHWTSPController::sleepForRecord(const volatile std::uint32_t* counterWord, std::uint32_t,
                                                 iSync* event, nQXHLOG100::tStatus2& status) {
    event->reset(nullptr);
    // An abort or a change that signalled before the reset is seen here.
    if (waitEnded()) return;
    channel->writeBoundaryAddress(boundary, status);
    if (recordArrived(counterWord)) return;
    std::uint32_t timeout = kSyncWaitForever;
    if (activeTimer != nullptr) {
        std::int32_t code = 0;
        const std::uint64_t remaining = activeTimer->getRemainingTime(kTimerTimeUnitMilliseconds, &code);
        timeout = remaining >= kSyncWaitForever ? kSyncWaitForever - 1 : static_cast<std::uint32_t>(remaining);
    }
    const bool signalled = event->wait(timeout, nullptr) != 0;
    if (!signalled && !recordArrived(counterWord)) kSource.report(status, kWaitTimedOut, kEventRecordLine);
}

void tDrevokInputHWTSPController::waitForSample(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // A wait that meets a change of the owner ends as an aborted one.
    const tWaitGate::tPassage passage(gate_);
    if (!passage.entered()) return;
    if (!isRunning()) {
        kSource.report(status, kInvalidArgument, kNotRunningLine);
        return;
    }
    if (waitTimeout != -1) startWaitTimer(sampleTimer, static_cast<std::uint32_t>(waitTimeout));
    else activeTimer = nullptr;
    std::uint32_t word = readPushedWord();
    resolveErrorBits(word, errorMask, consumedCount, status);
    if (status.isFatal()) return;
    const std::uint32_t before = (pushedCount - 1) & kCounterMask;
    const bool changed = (this->*waitRoutine)(counterOf(word), before, sampleWaiter, word, status);
    // An aborted wait ends without a code.
    if (changed && !waitEnded()) setWarningOrError(kMissedSampleClock, -kMissedSampleClock, lateIsWarning, status);
}

std::uint32_t tDrevokInputHWTSPController::readSamples(void* buffer, std::uint32_t timeout,
                                                       nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return 0;
    const tWaitGate::tPassage passage(gate_);
    if (!passage.entered()) return 0;
    if (!isRunning()) {
        kSource.report(status, kInvalidArgument, kNotRunningLine);
        return 0;
    }
    if (buffer == nullptr) {
        kSource.report(status, kMissingObject, kNoBufferLine);
        return 0;
    }
    std::uint32_t word = readPushedWord();
    resolveErrorBits(word, errorMask, consumedCount, status);
    if (status.isFatal()) return 0;
    if (timeout != kNoTimeout) startWaitTimer(readTimer, timeout);
    else activeTimer = nullptr;

    if (counterMode != 0) {
        (this->*waitRoutine)((consumedCount + 1) & kCounterMask, consumedCount & kCounterMask, sampleWaiter, word,
                             status);
        resolveErrorBits(word, errorMask2, pushedCount, status);
    } else {
        (this->*waitRoutine)(consumedCount & kCounterMask, (consumedCount - 1) & kCounterMask, sampleWaiter, word,
                             status);
    }
    if (status.isFatal() || waitEnded()) return 0;

    const std::uint32_t records = (consumedCount - pushedCount) & kCounterMask;
    // The credit of the records consumed since the last read: more than the whole ring cannot have been
    // written since then, and a count beyond it (a reader further behind than the ring, or a pushed
    // word that is not the circuit's) must not be handed to the circuit.
    const std::uint64_t credit = std::uint64_t{records} * recordBytes();
    if (deviceRange(ring, 0, credit, ringBytes) == nullptr) {
        kSource.report(status, kInvalidArgument, kCreditLine);
        return 0;
    }
    const std::uint32_t bytes = static_cast<std::uint32_t>(credit);
    boundary += bytes;
    // The newest record's place: the credit check keeps records within the ring, so one step past its
    // end is the common case, taken without a division.
    std::uint64_t place = std::uint64_t{records} + readIndex;
    if (place >= ringRecords)
        place = place < std::uint64_t{ringRecords} * 2 ? place - ringRecords : place % ringRecords;
    const std::uint32_t index = static_cast<std::uint32_t>(place);
    std::uint8_t* const record = ring + std::uint64_t{index} * recordBytes();
    const volatile std::uint32_t* counterWord =
        reinterpret_cast<const volatile std::uint32_t*>(record + recordDataBytes);
    syncBytes_ = std::uint64_t{index + 1} * recordBytes();
    if (!recordArrived(counterWord)) {
        (this->*dataWaitRoutine)(counterWord, records, dmaEvent, status);
        if (status.isFatal() || waitEnded()) {
            // What the resolver makes of the pushed word replaces the wait's report.
            nQXHLOG100::tStatus2 local;
            if (errorResolver != nullptr)
                errorResolver->resolveError(readPushedWord(), consumedCount, ringRecords, local);
            if (local.isFatal()) status.clear().assign(local);
            return 0;
        }
        // The event wait trusts the boundary event and does not look at the record again.
        syncRing();
    }
    // The record is complete once its counter word shows the pushed count, and the ring was synced
    // for the processor before that word was read: the samples are read after it as plain memory,
    // which lets the copy run in whole vectors. The count is taken once: the caller's buffer could
    // alias the controller, for all the compiler knows, and the count would be fetched again after
    // every sample.
    std::atomic_thread_fence(std::memory_order_acquire);
    const std::uint32_t* samples = reinterpret_cast<const std::uint32_t*>(record);
    const std::uint32_t count = samplesPerRecord;
    if (outputSampleBytes == 2) {
        auto* out = static_cast<std::uint16_t*>(buffer);
        for (std::uint32_t i = 0; i < count; ++i) out[i] = static_cast<std::uint16_t>(samples[i]);
    } else if (outputSampleBytes == 4) {
        auto* out = static_cast<std::uint32_t*>(buffer);
        for (std::uint32_t i = 0; i < count; ++i) out[i] = samples[i];
    } else {
        kSource.report(status, kOutOfRange, kSampleWidthLine);
    }
    streamCircuit->StreamAdditiveTransferCountReg.writeRegister(bytes, &status);

    const std::uint32_t c = consumedCount;
    const std::uint32_t p = pushedCount;
    const bool normal = p == ((c - 1) & kCounterMask);
    if (counterMode != 0 && p == c) {
        kSource.report(status, kSampleRepeated, kRepeatedSampleLine);
    } else if (!normal && lateCheckEnable != 0) {
        setWarningOrError(kLateSample, -kLateSample, lateIsWarning, status);
    }
    consumedCount = p;
    readIndex = index;
    if (readCount < lateThreshold) ++readCount;
    return 1;
}

tKDX3PageList* tDrevokInputHWTSPController::getStatusPushMemory(std::uint32_t* groupByteOffset,
                                                                nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !hasCollaborators(status)) return nullptr;
    if (groupByteOffset != nullptr) *groupByteOffset = statusPush->getGroupByteOffset(group, status);
    return statusPush->getPageList(status);
}

void tDrevokInputHWTSPController::setWarningOrError(std::int32_t warning, std::int32_t error,
                                                    std::uint32_t warningFlag, nQXHLOG100::tStatus2& status) const {
    if (status.isFatal() || readCount < lateThreshold) return;
    if (warningFlag != 0) kSource.report(status, warning, kLateWarningLine);
    else kSource.report(status, error, kLateErrorLine);
}

}  // namespace nQXKDX3100
