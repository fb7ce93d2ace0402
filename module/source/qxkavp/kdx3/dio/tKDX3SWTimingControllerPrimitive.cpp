/*
 * Changes one bit of a shared board register by read-modify-write. The shadow is refreshed, the
 * armed field tested, the bit set and the register flushed, all in one hold of the control lock,
 * so no other holder's change falls between the read and the write.
 */
#include "source/qxkavp/kdx3/dio/tKDX3SWTimingControllerPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

namespace {

using namespace nQXQuarl000::nStatusCode;
using nQXKDX3100::nHelperSequence::flushBlock;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tKDX3SWTimingControllerPrimitive");
constexpr std::uint32_t kClockWhileArmedLine = 42;
constexpr std::uint32_t kMissingMapLine = 30;

}  // namespace

tKDX3SWTimingControllerPrimitive::tKDX3SWTimingControllerPrimitive(nQXKDX3100::tBrdServices* brdServices,
                                                                   tPRAXControlLock& controlLock)
    : brdServices_(brdServices), controlLock_(controlLock) {}

tKDX3SWTimingControllerPrimitive::~tKDX3SWTimingControllerPrimitive() = default;

// The armed bit is read from the hardware, so that an engine armed through another object counts.
void tKDX3SWTimingControllerPrimitive::setClock(std::uint32_t value, tStatus2& status) {
    if (status.isFatal()) return;
    if (brdServices_ == nullptr) {
        kSource.report(status, kMissingObject, kMissingMapLine);
        return;
    }
    {
        tPRAXControlLock::tGuard guard(controlLock_);
        if (!guard.isHeld()) return;
        auto& control = brdServices_->PRAX_Control_Register;
        // The refresh must come before both the test and the write: the test needs the current
        // armed bit, and the flush writes the whole shadow back.
        control.refresh(&status);
        if (status.isFatal()) return;
        if (control.getField(nQXKDX3100::tBrdServices::tPRAX_Control_Register::kArmedField, &status) != 0) {
            kSource.report(status, kPRAXEngineArmState, kClockWhileArmedLine);
            return;
        }
        // Only exactly 1 sets the bit; 0, 2 or 3 all clear it.
        control.setSoftwareClock(value == 1 ? 1 : 0, &status);
        control.flush(&status, false);
    }
    // Runs after the guard's scope has closed, so the control lock is not held during the block
    // flush.
    flushBlock(brdServices_->accessor, &status);
}

}  // namespace nQXVEXOP100
