/*
 * Implements the steps shared by the analog trigger families: taking the hardware parts, writing
 * condition and levels, waiting for them to settle, arming and resetting. A family constructor
 * takes the parts first; the programming steps use the pointers unchecked and rely on programFrame
 * having tested them. Steps return at once on a fatal status, so a chain of them keeps its first
 * failure. The state word records whether a reset is due at unprogram or release.
 */
#include "source/qxkavp/kdx3/tBaseAnalogTriggerPrimitive.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxquarl/status/statusCodes.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"
#include "source/qxkavrlp/tDeviceCaps.h"
#include "vexory/qxkavp/analogTriggerEnumTranslators.gen.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {

tBaseAnalogTriggerPrimitive::tBaseAnalogTriggerPrimitive() = default;

// Only the timer is stopped here. The hardware reset belongs in releaseParts, called from the
// family destructor, because a virtual reset called from this base destructor would no longer
// reach the family's override.
tBaseAnalogTriggerPrimitive::~tBaseAnalogTriggerPrimitive() { settleTimer_.stop(nullptr); }

void tBaseAnalogTriggerPrimitive::takeParts(nQXKDX3100::tDrevokKDX3Bus* bus, iReferenceVoltagePrimitive* pwmA,
                                            iReferenceVoltagePrimitive* pwmB, const nQXVEXORLP100::tDeviceCaps* caps,
                                            bool multiplexer, const nQXQuarl000::tReportSource& source,
                                            std::uint32_t missingLine, std::uint32_t settleLine, tStatus2& status) {
    // A gap anywhere in the caps chain yields null, which takeCommonParts reports as a missing
    // part.
    const nQXVEXORLP100::tAnalogTriggerCaps* triggerCaps =
        caps != nullptr && caps->analogInput != nullptr ? caps->analogInput->analogTrigger : nullptr;
    // True is also returned when the time-out was refused; resetLevels then sees the reported
    // error and leaves PWMs and state alone.
    if (takeCommonParts(bus, pwmA, pwmB, triggerCaps, multiplexer, source, missingLine, settleLine, status))
        resetLevels(status);
}

bool tBaseAnalogTriggerPrimitive::takeCommonParts(nQXKDX3100::tDrevokKDX3Bus* bus, iReferenceVoltagePrimitive* pwmA,
                                                  iReferenceVoltagePrimitive* pwmB,
                                                  const nQXVEXORLP100::tAnalogTriggerCaps* triggerCaps,
                                                  bool multiplexer, const nQXQuarl000::tReportSource& source,
                                                  std::uint32_t missingLine, std::uint32_t settleLine,
                                                  tStatus2& status) {
    // A null bus leaves triggers_ null and is caught by the missing-part test below. A failure
    // here may leave the PWMs set without a trigger block, which is why hasParts tests all three.
    if (bus != nullptr) triggers_ = bus->getTriggers(0, status);
    pwmA_ = pwmA;
    pwmB_ = pwmB;
    if (status.isFatal()) return false;
    if (triggerCaps == nullptr || !multiplexer || pwmA_ == nullptr || pwmB_ == nullptr || triggers_ == nullptr) {
        source.report(status, nQXQuarl000::nStatusCode::kMissingObject, missingLine);
        return false;
    }
    std::int32_t code = 0;
    settleTimer_.setTimeout(triggerCaps->settleTime, kSettleUnit, &code);
    if (code < 0) source.report(status, code, settleLine);
    return true;
}

void tBaseAnalogTriggerPrimitive::releaseParts() {
    // The reset has to precede the nulling: resetLevels skips null PWMs, so the levels would
    // otherwise stay on the outputs.
    if (state.isState2()) resetQuietly();
    triggers_ = nullptr;
    pwmA_ = nullptr;
    pwmB_ = nullptr;
}

void tBaseAnalogTriggerPrimitive::reset(tStatus2& status) { resetLevels(status); }

void tBaseAnalogTriggerPrimitive::unprogram(tStatus2& status) {
    if (status.isFatal()) return;
    if (state.isState2()) resetQuietly();
}

void tBaseAnalogTriggerPrimitive::arm(tStatus2& status) {
    if (status.isFatal() || triggers_ == nullptr) return;
    // The range is tested on the settings word, not on the translated field code: 3 and 4 go on to
    // the strobe, 2 or 5 return without a register write.
    if (condition < kFirstOneShotCondition || condition > kLastOneShotCondition) return;
    // The bit is a strobe: its flush clears it in the shadow again, so every arm writes it.
    triggers_->AnalogTrigControlRegister.setField(tControlRegister::kStrobeField, 1, &status);
    triggers_->AnalogTrigControlRegister.flush(&status, false);
    flushTriggers(status);
}

void tBaseAnalogTriggerPrimitive::disarm(tStatus2&) {}

bool tBaseAnalogTriggerPrimitive::isAvailable() { return true; }

void tBaseAnalogTriggerPrimitive::flushTriggers(tStatus2& status) {
    if (status.isFatal() || triggers_ == nullptr || triggers_->accessor == nullptr) return;
    triggers_->accessor->flush();
}

void tBaseAnalogTriggerPrimitive::programCondition(tStatus2& status) {
    if (status.isFatal()) return;
    // Translated before the register is touched, so a condition the translator rejects leaves the
    // old code in place.
    const std::uint32_t code = translateAnalogTriggerCondition(condition, nQXQuarl000::tStatusRef(status));
    if (status.isFatal()) return;
    triggers_->AnalogTrigControlRegister.setField(tControlRegister::kConditionField, code, &status);
    triggers_->AnalogTrigControlRegister.flush(&status, false);
    flushTriggers(status);
}

void tBaseAnalogTriggerPrimitive::programLevels(tStatus2& status) {
    if (status.isFatal()) return;
    pwmA_->setValue(levelA, status);
    pwmB_->setValue(levelB, status);
}

// Errors of the start and the wait are collected in code and reported after the timer is cleared,
// so a failed wait also leaves it ready for the next program.
void tBaseAnalogTriggerPrimitive::settle(const nQXQuarl000::tReportSource& source, std::uint32_t line,
                                         tStatus2& status) {
    if (status.isFatal()) return;
    std::int32_t code = 0;
    settleTimer_.start(&code);
    settleTimer_.waitForTimeout(&code);
    // Cleared, not only stopped: a stopped timer keeps what it measured, and the next program's wait
    // would find its time-out passed at once.
    settleTimer_.clear();
    if (code < 0) source.report(status, code, line);
}

// State 1 is set even when a PWM write fails, so it means that a reset was attempted, not that
// both levels are known to be 0. On a status already fatal at entry nothing changes, the state
// included.
void tBaseAnalogTriggerPrimitive::resetLevels(tStatus2& status) {
    if (status.isFatal()) return;
    if (pwmA_ != nullptr) pwmA_->setValue(0, status);
    if (pwmB_ != nullptr) pwmB_->setValue(0, status);
    state.setState1();
}

// A failed program arrives here with a fatal status, on which resetLevels would do nothing; the
// scratch status lets the reset run and keeps the original failure for the caller. The call is
// virtual, so a family's own reset steps are included.
void tBaseAnalogTriggerPrimitive::resetQuietly() {
    tStatus2 scratch;
    reset(scratch);
}

}  // namespace nQXVEXOP100
