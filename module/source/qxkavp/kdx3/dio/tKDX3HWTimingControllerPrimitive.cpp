/*
 * Drives serial transfers by setting fields of a control register that other code shares, and by
 * moving data through separate registers. A caller arms the engine, picks a mode, writes a byte,
 * starts and polls until the transfer is no longer busy, then reads the byte that came in. Arm
 * state and mode are remembered here, so repeated requests cost no register access. These copies
 * change only after the hardware step ended without an error.
 */
#include "source/qxkavp/kdx3/dio/tKDX3HWTimingControllerPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

namespace {

using namespace nQXQuarl000::nStatusCode;
using nQXKDX3100::nHelperSequence::flushBlock;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tKDX3HWTimingControllerPrimitive");
constexpr std::uint32_t kStartUnarmedLine = 110;
constexpr std::uint32_t kMissingMapLine = 61;

}  // namespace

tKDX3HWTimingControllerPrimitive::tKDX3HWTimingControllerPrimitive(nQXKDX3100::tBrdServices* brdServices,
                                                                   tPRAXControlLock& controlLock,
                                                                   std::uint32_t simulated, tStatus2& status)
    : brdServices_(brdServices), controlLock_(controlLock), mode_(1), started_(0), armed_(0), simulated_(simulated) {
    if (status.isFatal()) return;
    if (brdServices_ == nullptr) {
        kSource.report(status, kMissingObject, kMissingMapLine);
        return;
    }
    // The reset writes mode 1 and disarmed, which agrees with the values mode_ and armed_ were
    // just given.
    reset(status);
}

tKDX3HWTimingControllerPrimitive::~tKDX3HWTimingControllerPrimitive() = default;

void tKDX3HWTimingControllerPrimitive::reset(tStatus2& status) {
    if (status.isFatal()) return;
    {
        // The three fields are set under one hold of the lock and go out in one flush, so no other
        // holder sees or writes a half-changed register.
        tPRAXControlLock::tGuard guard(controlLock_);
        if (!guard.isHeld()) return;
        auto& control = brdServices_->PRAX_Control_Register;
        control.setSoftwareClock(1, &status);
        control.setMode(1, &status);
        control.setArmed(0, &status);
        control.flush(&status, false);
    }
    flushBlock(brdServices_->accessor, &status);
    if (status.isNotFatal()) armed_ = 0;
}

bool tKDX3HWTimingControllerPrimitive::changeControl(void (tControl::*set)(std::uint32_t, tStatus2*),
                                                     std::uint32_t value, bool force, tStatus2& status) {
    // The setter changes one field in a shadow that holds the other users' fields too. The lock
    // must span the change and the flush, or a concurrent change could be lost or sent out early.
    tPRAXControlLock::tGuard guard(controlLock_);
    if (!guard.isHeld()) return false;
    (brdServices_->PRAX_Control_Register.*set)(value, &status);
    brdServices_->PRAX_Control_Register.flush(&status, force);
    return true;
}

void tKDX3HWTimingControllerPrimitive::arm(tStatus2& status) {
    // Arming twice does nothing, and the field is not written again.
    if (status.isFatal() || armed_ != 0) return;
    if (!changeControl(&tControl::setArmed, 1, false, status)) return;
    flushBlock(brdServices_->accessor, &status);
    // After an error armed_ stays 0, so start keeps refusing and a later arm tries again.
    if (status.isNotFatal()) armed_ = 1;
}

void tKDX3HWTimingControllerPrimitive::disarm(tStatus2& status) {
    if (status.isFatal() || armed_ == 0) return;
    if (!changeControl(&tControl::setArmed, 0, false, status)) return;
    flushBlock(brdServices_->accessor, &status);
    if (status.isNotFatal()) armed_ = 0;
}

// A mode other than 0 and 1 changes no bit but is recorded, so that the next mode 1 or 0 is written.
void tKDX3HWTimingControllerPrimitive::setMode(std::uint32_t mode, tStatus2& status) {
    if (status.isFatal() || mode == mode_) return;
    // Mode 2, for example, skips the write but is recorded below. A following setMode(1) then
    // differs from mode_ and reaches the register, even if mode 1 was the last one written.
    if ((mode == 0 || mode == 1) && !changeControl(&tControl::setMode, mode, false, status)) return;
    flushBlock(brdServices_->accessor, &status);
    if (status.isNotFatal()) mode_ = mode;
}

// The start bit is a strobe: the forced flush writes it once and clears it in the shadow.
void tKDX3HWTimingControllerPrimitive::start(tStatus2& status) {
    if (status.isFatal()) return;
    if (armed_ == 0) {
        kSource.report(status, kPRAXEngineArmState, kStartUnarmedLine);
        return;
    }
    if (!changeControl(&tControl::setStart, 1, true, status)) return;
    flushBlock(brdServices_->accessor, &status);
    // From here on isBusy asks the hardware; until a start succeeds it answers false without a
    // register read.
    if (status.isNotFatal()) started_ = 1;
}

std::uint8_t tKDX3HWTimingControllerPrimitive::readData(tStatus2& status) {
    if (status.isFatal()) return 0;
    brdServices_->PRAX_Serial_Data_In_Register.refresh(&status);
    // The 0 answered on an error looks the same as a received 0 byte, so the caller has to check
    // the status.
    return status.isFatal() ? 0 : brdServices_->PRAX_Serial_Data_In_Register.shadow;
}

void tKDX3HWTimingControllerPrimitive::writeData(std::uint8_t value, tStatus2& status) {
    if (status.isFatal()) return;
    brdServices_->PRAX_Serial_Data_Out_Register.writeRegister(value, &status);
    flushBlock(brdServices_->accessor, &status);
}

// A transfer is done once the status register's busy bit reads clear; then it stays done until the
// next start. An error status changes nothing and answers false.
bool tKDX3HWTimingControllerPrimitive::isBusy(tStatus2& status) {
    if (status.isFatal() || started_ == 0) return false;
    brdServices_->PRAX_Status_Register.refresh(&status);
    if (status.isFatal()) return false;
    // Bit 0 is the busy bit. A simulated device ignores it, so its transfer counts as done at the
    // first poll that reads without an error.
    if ((brdServices_->PRAX_Status_Register.shadow & 1u) != 0 && simulated_ == 0) return true;
    started_ = 0;
    return false;
}

}  // namespace nQXVEXOP100
