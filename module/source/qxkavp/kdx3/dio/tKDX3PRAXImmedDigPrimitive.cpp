/*
 * Operates a small serial interface by mask bit, with data in and data out in registers of their
 * own and two control lines in a shared control register. Control accesses go through that
 * register's shadow and hold the control lock, while the data registers are used without it.
 * Construction puts the outputs into their idle state, and writes end with an accessor flush.
 */
#include "source/qxkavp/kdx3/dio/tKDX3PRAXImmedDigPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

namespace {

using nQXKDX3100::nHelperSequence::flushBlock;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tKDX3PRAXImmedDigPrimitive");
constexpr std::uint32_t kControlBit3 = 3;
constexpr std::uint32_t kControlBit4 = 4;

}  // namespace

tKDX3PRAXImmedDigPrimitive::tKDX3PRAXImmedDigPrimitive(tBrdServices* brdServices, tPRAXControlLock& controlLock,
                                                       tStatus2& status)
    : brdServices_(brdServices), controlLock_(controlLock) {
    initialize(status);
}

tKDX3PRAXImmedDigPrimitive::~tKDX3PRAXImmedDigPrimitive() = default;

void tKDX3PRAXImmedDigPrimitive::initialize(tStatus2& status) {
    if (status.isFatal()) return;
    {
        // The inner block ends the lock before the accessor flush. Without the lock nothing is
        // written or flushed, and the status does not show it.
        tPRAXControlLock::tGuard guard(controlLock_);
        if (!guard.isHeld()) return;
        tStatus2 scratch;
        brdServices_->PRAX_Serial_Data_Out_Register.writeRegister(1, &scratch);
        brdServices_->PRAX_Control_Register.setControlLine1(0, &scratch);
        brdServices_->PRAX_Control_Register.flush(&scratch, false);
        brdServices_->PRAX_Control_Register.setControlLine2(0, &scratch);
        brdServices_->PRAX_Control_Register.flush(&scratch, false);
    }
    flushBlock(brdServices_->accessor, &status);
}

bool tKDX3PRAXImmedDigPrimitive::readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) {
    // On this exit the result is left untouched; it is zeroed only after the null check.
    if (status.isFatal()) return false;
    if (value == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kInvalidArgument, 0);
        return false;
    }
    *value = 0;
    if ((mask & kSerialDataIn) != 0) {
        brdServices_->PRAX_Serial_Data_In_Register.refresh(&status);
        if (status.isNotFatal() && (brdServices_->PRAX_Serial_Data_In_Register.shadow & 1) != 0)
            *value |= kSerialDataIn;
    }
    if ((mask & (kControlBit3Line | kControlBit4Line)) == 0) return true;
    tPRAXControlLock::tGuard guard(controlLock_);
    // Serial data in may already be in the result when this returns false.
    if (!guard.isHeld()) return false;
    auto& control = brdServices_->PRAX_Control_Register;
    // Each requested control line refreshes the register anew, so the two levels may come from
    // different moments. A shadow of 0x10 with mask 0x06 answers 0x02.
    if ((mask & kControlBit3Line) != 0) {
        control.refresh(&status);
        if (status.isNotFatal() && ((control.shadow >> kControlBit3) & 1) != 0) *value |= kControlBit3Line;
    }
    if ((mask & kControlBit4Line) != 0) {
        control.refresh(&status);
        if (status.isNotFatal() && ((control.shadow >> kControlBit4) & 1) != 0) *value |= kControlBit4Line;
    }
    return true;
}

bool tKDX3PRAXImmedDigPrimitive::writeLines(std::uint32_t mask, std::uint32_t value, tStatus2& status) {
    if (status.isFatal()) return false;
    // Written before the lock is tried, so a false return can follow a data bit that was already
    // written.
    if ((mask & kSerialDataOut) != 0) brdServices_->PRAX_Serial_Data_Out_Register.writeRegister(value & 1, &status);
    if ((mask & (kControlBit3Line | kControlBit4Line)) != 0) {
        tPRAXControlLock::tGuard guard(controlLock_);
        if (!guard.isHeld()) return false;
        auto& control = brdServices_->PRAX_Control_Register;
        if ((mask & kControlBit4Line) != 0) {
            control.setControlLine1((value >> 1) & 1, &status);
            control.flush(&status, false);
        }
        if ((mask & kControlBit3Line) != 0) {
            control.setControlLine2((value >> 2) & 1, &status);
            control.flush(&status, false);
        }
    }
    flushBlock(brdServices_->accessor, &status);
    return true;
}

void tKDX3PRAXImmedDigPrimitive::setLineDirection(std::uint32_t, std::uint32_t, tStatus2&) {}

}  // namespace nQXVEXOP100
