/*
 * Drives an analog trigger whose source multiplexer sits in the trigger block itself, so one
 * register block serves both. Construction and reset park the source and then zero the levels;
 * program lets programFrame run the common sequence with programSource as its one callback.
 * unprogram and the destructor leave the undoing to helpers of the base.
 */
#include "source/qxkavp/kdx3/tZenkAnalogTriggerPrimitive.h"

#include "qxquarl/status/statusCodes.h"
#include "vexory/qxkavp/analogTriggerEnumTranslators.gen.h"

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tZenkAnalogTriggerPrimitive");
constexpr std::uint32_t kMissingLine = 41;
constexpr std::uint32_t kSettleLine = 48;

}  // namespace

tZenkAnalogTriggerPrimitive::tZenkAnalogTriggerPrimitive(iReferenceVoltagePrimitive* pwmA,
                                                         iReferenceVoltagePrimitive* pwmB,
                                                         const nQXVEXORLP100::tAnalogTriggerCaps* caps,
                                                         nQXKDX3100::tDrevokKDX3Bus* bus, tStatus2& status) {
    // The source multiplexer is the trigger block's own, so the bus stands for it.
    if (!takeCommonParts(bus, pwmA, pwmB, caps, bus != nullptr, kSource, kMissingLine, kSettleLine, status)) return;
    // Same order as in reset: the source is parked before the levels go to 0.
    parkSource(status);
    resetLevels(status);
}

tZenkAnalogTriggerPrimitive::~tZenkAnalogTriggerPrimitive() { releaseParts(); }

bool tZenkAnalogTriggerPrimitive::isAvailable() { return triggers_ != nullptr; }

void tZenkAnalogTriggerPrimitive::parkSource(tStatus2& status) {
    // A trigger without its block is accepted quietly, so reset can still go on to resetLevels.
    if (status.isFatal() || triggers_ == nullptr) return;
    triggers_->AnalogTrigControlRegister.setField(tControlRegister::kSourceField, kParkedSource, &status);
    triggers_->AnalogTrigControlRegister.flush(&status, false);
    flushTriggers(status);
}

void tZenkAnalogTriggerPrimitive::programSource(tStatus2& status) {
    if (status.isFatal()) return;
    const std::uint32_t code = translateAnalogTriggerSource(sourceType, nQXQuarl000::tStatusRef(status));
    // This second test keeps the code of a failed translation out of the register. triggers_ must
    // be non-null from here on, as it is used without a check.
    if (status.isFatal()) return;
    triggers_->AnalogTrigControlRegister.setField(tControlRegister::kSourceField, code, &status);
    triggers_->AnalogTrigControlRegister.flush(&status, false);
}

void tZenkAnalogTriggerPrimitive::program(tStatus2& status) {
    // Passes true because there is no separate multiplexer block whose presence would need
    // testing, and gives no second callback, so no busy wait is added.
    programFrame(true, kSource, kMissingLine, kSettleLine, status, [this](tStatus2& s) { programSource(s); });
}

void tZenkAnalogTriggerPrimitive::reset(tStatus2& status) {
    // Needs a clean status but no particular state, whereas unprogram ignores the status and acts
    // only in state 2.
    if (status.isFatal()) return;
    parkSource(status);
    resetLevels(status);
}

void tZenkAnalogTriggerPrimitive::unprogram(tStatus2&) {
    if (state.isState2()) resetQuietly();
}

}  // namespace nQXVEXOP100
