/*
 * Keeps the board FPGA's FIFO in step with the chip's: clear, arm and disarm each do the FPGA's
 * part first and then call the base class for the chip's part. Clear is also where the clock
 * manager is brought to a running, locked state, because both FIFOs are emptied only once that has
 * succeeded. The FPGA map is borrowed and may be unreachable, in which case the chip's part runs
 * alone. Arm and disarm ask the base whether a handler is set, so the handler must stay the same
 * between the two for the overflow interrupt to be switched off again.
 */
#include "source/qxkavp/kdx3/ai/tQuentaAI_FIFOPrimitive.h"

#include "qxdub/timer/tTimerTimeout.h"
#include "qxkdx3/helperSequences.h"
#include "qxkdx3/tKDX3AIHelper.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/ai/fpgaReachable.h"

#include <qx/dub/thread.h>

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;
using nQXQuarl000::nStatusCode::kClockManagerLockTimeout;
using nQXQuarl000::nStatusCode::kHardwareTimeout;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tQuentaAI_FIFOPrimitive");
constexpr std::uint32_t kBit14Line = 52;
constexpr std::uint32_t kBit13Line = 58;
constexpr std::uint32_t kRestartLine = 131;
constexpr std::uint32_t kLockLine = 152;

// tAcquisitionCtrl bit 1: the acquisition clock runs from the clock manager.
constexpr std::uint8_t kClockManagerUsed = 0x02;
// tDcmCtrlStat: a clock manager that has (re)started, and its lock; bits 2 and 6 decide whether the
// restart and the relock need their first write.
using tDcm = nQXVEXORLP100::tQuenta::tDcmCtrlStat;
constexpr std::uint8_t kDcmBit2 = 0x04;
constexpr std::uint8_t kDcmStarted = tDcm::fieldMask(tDcm::kRestartedField);
constexpr std::uint8_t kDcmBit6 = 0x40;
constexpr std::uint8_t kDcmLocked = tDcm::fieldMask(tDcm::kLockedField);
constexpr std::uint8_t kDcmRestartFirst = 0x01;
constexpr std::uint8_t kDcmRestart = 0x02;
constexpr std::uint8_t kDcmRelockFirst = 0x10;
constexpr std::uint8_t kDcmRelock = 0x20;
// tAiFifoCtrlStat: the FPGA FIFO's clear, pulsed.
using tFifoControl = nQXVEXORLP100::tQuenta::tAiFifoCtrlStat;
// tInterruptControl words.
constexpr std::uint8_t kOverflowOn = 0x10;
constexpr std::uint8_t kArmInterrupts = 0x80;
constexpr std::uint8_t kAcknowledge = 0x04;
constexpr std::uint8_t kOverflowOff = 0x08;
constexpr std::uint8_t kDisarmInterrupts = 0x40;
// The block's ADC configuration and the board services' option.
constexpr std::uint32_t kAdcHigh = 6;
constexpr std::uint32_t kAdcLow = 5;
constexpr std::uint32_t kAdcBit11 = 11;

using tWait = tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebaseEfficient>;

// Runs inside the constructor's initializer list, before the base exists, hence a free function.
// It gives null for an earlier error, a null bus or a missing helper, and the base is then built
// with that null.
nQXKDX3100::tKDX3InTimerHelper* inTimerOf(nQXKDX3100::tDrevokKDX3Bus* bus, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || bus == nullptr) return nullptr;
    nQXKDX3100::tKDX3AIHelper* const helper = bus->getAIHelper(0, status);
    return helper != nullptr ? &helper->inTimer : nullptr;
}

// Reads the register until the bit is set, yielding between reads; false once 100 ms passed.
template <class tReg> bool waitForBit(tReg& reg, std::uint8_t bit, nQXHLOG100::tStatus2& status) {
    // The timeout is sampled before the register is read, so one last read follows the expiry. A
    // thread that was held off past 100 ms still succeeds if the bit was set meanwhile, and false
    // without an error in the status means a real timeout.
    tWait timeout(tQuentaAI_FIFOPrimitive::kClockManagerTimeoutMs, kTimerTimeUnitMilliseconds, 1, nullptr);
    for (;;) {
        const bool timedOut = timeout.isTimeout(nullptr);
        const std::uint8_t value = reg.readRegister(&status);
        if (status.isFatal()) return false;
        if ((value & bit) != 0) return true;
        if (timedOut) return false;
        tThreadUtility::yield(nullptr, nullptr);
    }
}

}  // namespace

tQuentaAI_FIFOPrimitive::tQuentaAI_FIFOPrimitive(nQXKDX3100::tDrevokKDX3Bus* bus, nQXVEXORLP100::tQuenta* fpga,
                                                 iKDX3InputTranslator* translator,
                                                 nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher,
                                                 std::uint32_t simulated, const void*, tStatus2& status)
    : tKDX3InputFIFOPrimitive(inTimerOf(bus, status), translator, dispatcher, status), fpga_(fpga),
      simulated_(simulated) {
    // The base may already have failed, and a simulated board has no registers to set up; in both
    // cases the hardware stays untouched.
    if (status.isFatal() || simulated_ != 0 || bus == nullptr) return;
    nQXKDX3100::tAI* const ai = bus->getAI(0, status);
    if (ai == nullptr) return;
    auto& adc = ai->AI_ADC_Configuration_Register;
    // Both ADC fields are changed before the one flush that follows them.
    storeBits(adc, kAdcHigh, kAdcLow, 0, &status);
    storeBit(adc, kAdcBit11, 1, &status);
    adc.flush(&status, false);
    nQXKDX3100::tBrdServices* const services = bus->getBrdServices(0, status);
    if (services == nullptr) return;
    storeBit(services->ConfigOptionsRegister, 0, 1, &status);
    services->ConfigOptionsRegister.flush(&status, false);
}

// A null bus is passed on as two nulls, so it is the delegated constructor that deals with it.
tQuentaAI_FIFOPrimitive::tQuentaAI_FIFOPrimitive(tDrevokQuentaBus* bus, iKDX3InputTranslator* translator,
                                                 nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher,
                                                 std::uint32_t simulated, const void* unused, tStatus2& status)
    : tQuentaAI_FIFOPrimitive(bus != nullptr ? &bus->bus : nullptr, bus != nullptr ? bus->quenta : nullptr,
                              translator, dispatcher, simulated, unused, status) {}

tQuentaAI_FIFOPrimitive::~tQuentaAI_FIFOPrimitive() { fpga_ = nullptr; }

const nQXQuarl000::tReportSource& tQuentaAI_FIFOPrimitive::reportSource() const { return kSource; }

std::uint32_t tQuentaAI_FIFOPrimitive::readStatusBit14(tStatus2& status) {
    return refuse(kSource, kBit14Line, status);
}

std::uint32_t tQuentaAI_FIFOPrimitive::readStatusBit13(tStatus2& status) {
    return refuse(kSource, kBit13Line, status);
}

// The caller must have checked that the FPGA is reachable, since fpga_ is used here unchecked.
// There are two stages: a restart, only if the acquisition clock runs from the clock manager, and
// then the lock, which is required either way. Each stage has its own 100 ms, so a call can take
// about 200 ms before it fails.
bool tQuentaAI_FIFOPrimitive::checkClockManager(tStatus2& status) {
    auto& dcm = fpga_->DcmCtrlStat;
    const std::uint8_t acquisition = fpga_->AcquisitionCtrl.readRegister(&status);
    if (status.isFatal()) return false;
    if ((acquisition & kClockManagerUsed) != 0) {
        const std::uint8_t state = dcm.readRegister(&status);
        if (status.isFatal()) return false;
        if ((state & kDcmStarted) == 0) {
            // With bit 2 clear the restart takes two writes, 0x01 and then 0x02; a state of 0x04
            // gets only the 0x02.
            if ((state & kDcmBit2) == 0) dcm.writeRegister(kDcmRestartFirst, &status);
            dcm.writeRegister(kDcmRestart, &status);
            if (!waitForBit(dcm, kDcmStarted, status)) {
                kSource.report(status, kHardwareTimeout, kRestartLine);
                return false;
            }
        }
    }
    // Read afresh, because a restart just above makes the earlier value stale.
    const std::uint8_t state = dcm.readRegister(&status);
    if (status.isFatal()) return false;
    if ((state & kDcmLocked) != 0) return true;
    // Bit 6 already set means no relock is written and only the wait below remains: a state of
    // 0x40 goes straight to waiting, while 0x00 gets 0x10, a read and 0x20 first.
    if ((state & kDcmBit6) == 0) {
        dcm.writeRegister(kDcmRelockFirst, &status);
        dcm.readRegister(&status);  // the value is not used
        dcm.writeRegister(kDcmRelock, &status);
    }
    if (!waitForBit(dcm, kDcmLocked, status)) {
        kSource.report(status, kClockManagerLockTimeout, kLockLine);
        return false;
    }
    return true;
}

void tQuentaAI_FIFOPrimitive::clear(tStatus2& status) {
    if (status.isFatal()) return;
    const bool reachable = fpgaReachable(fpga_);
    // On failure the clear ends with neither FIFO touched and the report in the status. A
    // simulated board skips this check but still gets the pulse below if its FPGA is reachable.
    if (simulated_ == 0 && reachable && !checkClockManager(status)) return;
    if (reachable) {
        // The clear field has to be taken back to 0, as leaving it at 1 would not complete the
        // pulse.
        fpga_->AiFifoCtrlStat.writeField(tFifoControl::kFIFO_ClearField, 1, &status, false);
        fpga_->AiFifoCtrlStat.writeField(tFifoControl::kFIFO_ClearField, 0, &status, false);
    }
    tKDX3InputFIFOPrimitive::clear(status);
}

void tQuentaAI_FIFOPrimitive::arm(tStatus2& status) {
    if (status.isFatal()) return;
    if (fpgaReachable(fpga_)) {
        // The overflow source is enabled before the general arm word, and only if a handler is
        // there to receive it.
        if (isHandlerSet()) fpga_->InterruptControl.writeRegister(kOverflowOn, &status);
        fpga_->InterruptControl.writeRegister(kArmInterrupts, &status);
    }
    tKDX3InputFIFOPrimitive::arm(status);
}

void tQuentaAI_FIFOPrimitive::disarm(tStatus2& status) {
    if (status.isFatal()) return;
    if (fpgaReachable(fpga_)) {
        // A pending overflow is acknowledged first, then the sources are switched off in the order
        // arm switched them on.
        fpga_->InterruptControl.writeRegister(kAcknowledge, &status);
        if (isHandlerSet()) fpga_->InterruptControl.writeRegister(kOverflowOff, &status);
        fpga_->InterruptControl.writeRegister(kDisarmInterrupts, &status);
    }
    tKDX3InputFIFOPrimitive::disarm(status);
}

}  // namespace nQXVEXOP100
