/*
 * Controls the direction, level and engine ownership of 32 digital lines, for static use and for
 * correlated sampling. Four masks record which lines are inputs, outputs, correlated inputs and
 * correlated outputs; setLineDirection updates them and applyLineMasks carries them to the
 * registers. Sample widths are only stored when set, and reach the hardware when lines become
 * correlated. After a watchdog expiry, direction changes are restricted until the expiration is
 * cleared, which rebuilds masks and output latch from what the lines now do. The line locks of the
 * base class guard this state during reads and direction changes.
 */
#include "source/qxkavp/kdx3/dio/tKDX3ImmedDigPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/output/iOutputFIFOPrimitive.h"

namespace nQXVEXOP100 {

namespace {

using namespace nQXQuarl000::nStatusCode;
using nQXKDX3100::nHelperSequence::flushBlock;
using tDI = nQXKDX3100::tDI;
using tDO = nQXKDX3100::tDO;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tKDX3ImmedDigPrimitive");
constexpr std::uint32_t kWriteExpiredLine = 187;
constexpr std::uint32_t kWriteSwitchedLine = 198;
constexpr std::uint32_t kDriveLineAsInputLine = 246;
constexpr std::uint32_t kActionLineAsOutputLine = 259;
constexpr std::uint32_t kDirectionChangeLine = 276;
constexpr std::uint32_t kFullWidthWithoutEngineLine = 420;
constexpr std::uint32_t kWidth1LaneLine = 633;
constexpr std::uint32_t kWidth2LaneLine = 648;
constexpr std::uint32_t kWidth4LaneLine = 663;
constexpr std::uint32_t kWidthLine = 669;
constexpr std::uint32_t kWidthWithoutEngineLine = 676;

// The same code that programSampleWidth derives for width 4.
constexpr std::uint32_t kFullWidthCode = 2;

bool isInputUse(std::uint32_t use) { return use == nLineUse::kStaticInput || use == nLineUse::kCorrelatedInput; }
bool isOutputUse(std::uint32_t use) { return use == nLineUse::kStaticOutput || use == nLineUse::kCorrelatedOutput; }

}  // namespace

tKDX3ImmedDigPrimitive::tKDX3ImmedDigPrimitive(nQXKDX3100::tDI* di, nQXKDX3100::tDO* doMap,
                                               const nQXVUX100::tGUID& deviceGUID, tStatus2& status)
    : tStaticDigLines(deviceGUID, status), outputMask_(0), inputMask_(0xFFFFFFFFu), di_(di), do_(doMap),
      correlatedOutput_(0), correlatedInput_(0), cdoController_(nullptr), cdoLineOwner_(nullptr), inputWidth_(0),
      inputLane_(0), outputWidth_(0), outputLane_(0) {}

tKDX3ImmedDigPrimitive::~tKDX3ImmedDigPrimitive() = default;

std::uint32_t tKDX3ImmedDigPrimitive::readInputRegister(tStatus2& status) {
    di_->Static_Digital_Input_Register.refresh(&status);
    return di_->Static_Digital_Input_Register.shadow;
}

void tKDX3ImmedDigPrimitive::writeOutputRegister(std::uint32_t value, tStatus2* status) {
    // The register takes all 32 lines at once, so callers must pass the complete latch value and
    // not just the lines they change.
    do_->Static_Digital_Output_Register.setRegister(value, status);
    do_->Static_Digital_Output_Register.flush(status, false);
}

bool tKDX3ImmedDigPrimitive::readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) {
    if (status.isFatal()) return false;
    if (value == nullptr) {
        kSource.report(status, kInvalidArgument, 0);
        return false;
    }
    *value = 0;
    // Reading needs only the read side of the locks, while direction changes take both sides.
    if (!locks_.acquireReads()) return false;
    *value = readInputRegister(status) & mask;
    locks_.releaseReads();
    return true;
}

bool tKDX3ImmedDigPrimitive::writeLines(std::uint32_t mask, std::uint32_t value, tStatus2& status) {
    // The base class does the checks and works out the latch; the lambda is how the result gets to
    // this device's register.
    return tStaticDigLines::writeLines(
        mask, value, kSource, kWriteExpiredLine, kWriteSwitchedLine, status,
        [&](std::uint32_t latch, std::uint32_t) { writeOutputRegister(latch, &status); });
}

// A dirty register still waits to be written, so matching masks alone do not prove that the
// hardware agrees with them.
bool tKDX3ImmedDigPrimitive::maskRegistersDirty() const {
    return do_->isDirty(tDO::tDIO_Direction_Register::kFirstId) ||
           do_->isDirty(tDO::tDO_Mask_Enable_Register::kFirstId) ||
           di_->isDirty(tDI::tDI_Mask_Enable_Register::kFirstId);
}

void tKDX3ImmedDigPrimitive::setLineDirection(std::uint32_t mask, std::uint32_t lineUse, tStatus2& status) {
    if (status.isFatal()) return;
    if (!locks_.acquireBoth()) return;
    if (expired_ != 0) {
        // The most specific report wins: a drive line made an input, then an action line made an
        // output, then any other change of direction. Setting a line to the direction it already
        // has passes all three tests.
        if ((mask & driveMask_) != 0 && isInputUse(lineUse)) {
            reportWithDevice(kSource, status, kWatchdogDriveLineAsInput, kDriveLineAsInputLine);
        } else if ((mask & actionMask_) != 0 && isOutputUse(lineUse)) {
            reportWithDevice(kSource, status, kWatchdogExpiredOnLines, kActionLineAsOutputLine);
        } else if (((mask & inputMask_) != 0 && isOutputUse(lineUse)) ||
                   ((mask & outputMask_) != 0 && isInputUse(lineUse))) {
            reportWithDevice(kSource, status, kWatchdogLineDirection, kDirectionChangeLine);
        }
        if (status.isFatal()) {
            locks_.releaseBoth();
            return;
        }
    }
    // The format is programmed before any mask changes and before the test for a repeated setting.
    // Setting the same correlated outputs again therefore still programs the width and clears the
    // output FIFO.
    if (lineUse == nLineUse::kCorrelatedInput) programSampleWidth(lineUse, inputWidth_, inputLane_, status);
    else if (lineUse == nLineUse::kCorrelatedOutput) programSampleWidth(lineUse, outputWidth_, outputLane_, status);
    // A format the engine cannot take leaves the lines as they were.
    if (status.isFatal()) {
        locks_.releaseBoth();
        return;
    }
    // A new direction set supersedes the record of lines whose direction an expiry had changed.
    expirySwitched_ = 0;

    bool inEffect = false;
    switch (lineUse) {
    // Correlated-input lines are inputs too, but not static ones: the engine must let them go.
    case nLineUse::kStaticInput: inEffect = (mask & ~inputMask_) == 0 && (mask & correlatedInput_) == 0; break;
    case nLineUse::kStaticOutput: inEffect = (mask & ~outputMask_) == 0 && (mask & correlatedOutput_) == 0; break;
    case nLineUse::kCorrelatedInput: inEffect = correlatedInput_ == mask; break;
    case nLineUse::kCorrelatedOutput: inEffect = correlatedOutput_ == mask; break;
    default: break;
    }
    // Pending registers force the full path even when the masks already match, so that they get
    // written.
    if (inEffect && !maskRegistersDirty()) {
        locks_.releaseBoth();
        return;
    }

    switch (lineUse) {
    case nLineUse::kStaticInput:
        inputMask_ |= mask;
        correlatedInput_ &= ~mask;
        correlatedOutput_ &= ~mask;
        outputMask_ &= ~mask;
        break;
    case nLineUse::kCorrelatedInput:
        inputMask_ |= mask;
        // Assigned, not merged: earlier correlated inputs outside the mask leave the engine but
        // stay in inputMask_ as static inputs.
        correlatedInput_ = mask;
        correlatedOutput_ &= ~mask;
        outputMask_ &= ~mask;
        break;
    case nLineUse::kStaticOutput:
        inputMask_ &= ~mask;
        correlatedInput_ &= ~mask;
        outputMask_ |= mask;
        correlatedOutput_ &= ~mask;
        break;
    case nLineUse::kCorrelatedOutput: {
        inputMask_ &= ~mask;
        correlatedInput_ &= ~mask;
        // With 0xF0 in the engine and a new mask of 0x30, the released lines are 0xC0, and
        // outputMask_ still holds 0xF0.
        const std::uint32_t released = correlatedOutput_ & ~mask;
        correlatedOutput_ = mask;
        outputMask_ |= mask | released;
        // Lines the engine lets go stay static outputs at the level they show now.
        // The latch follows, so that later static writes of other lines keep that level too.
        if (released != 0) {
            const std::uint32_t levels = readInputRegister(status);
            if (status.isNotFatal()) {
                outputValue_ = levels;
                writeOutputRegister(outputValue_, &status);
            }
        }
        break;
    }
    default: break;
    }
    // Kept as the reference that a later expiry compares against to find the lines it switched.
    directionAtLastSet_ = outputMask_;
    applyLineMasks(lineUse, mask, status);
    locks_.releaseBoth();
}

void tKDX3ImmedDigPrimitive::applyLineMasks(std::uint32_t lineUse, std::uint32_t, tStatus2& status) {
    if (status.isFatal()) return;
    // For inputs the direction goes first, so the lines stop being driven before the engine masks
    // change. For outputs it goes last, so a line is not driven before its source has been chosen.
    if (isInputUse(lineUse)) {
        do_->DIO_Direction_Register.setRegister(outputMask_, &status);
        do_->DIO_Direction_Register.flush(&status, false);
    }
    do_->DO_Mask_Enable_Register.setRegister(correlatedOutput_, &status);
    do_->DO_Mask_Enable_Register.flush(&status, false);
    // The line owner is optional, and it learns the new set only if the mask register was written
    // without an error.
    if (cdoLineOwner_ != nullptr && status.isNotFatal())
        cdoLineOwner_->setCorrelatedOutputLines(correlatedOutput_, status);
    di_->DI_Mask_Enable_Register.setRegister(correlatedInput_, &status);
    di_->DI_Mask_Enable_Register.flush(&status, false);
    if (isOutputUse(lineUse)) {
        do_->DIO_Direction_Register.setRegister(outputMask_, &status);
        do_->DIO_Direction_Register.flush(&status, false);
    }
    flushBlock(di_->accessor, &status);
    flushBlock(do_->accessor, &status);
}

void tKDX3ImmedDigPrimitive::applyLineStates(const tLineStateRecord* record, bool useRecord, tStatus2& status) {
    if (status.isFatal()) return;
    // The record pointer is not dereferenced when null; the reference then falls back to the
    // defaults, and the next check refuses the call if a record was asked for.
    const tLineStateRecord& r = (useRecord && record != nullptr) ? *record : kDefaultLineStates;
    if (useRecord && record == nullptr) {
        kSource.report(status, kInvalidArgument, 0);
        return;
    }
    if (!locks_.acquireBoth()) return;
    const std::uint32_t levels = readInputRegister(status);
    if (status.isNotFatal()) {
        // Input lines preload the latch with the level they show, output lines take the record's
        // value. With inputLines 0xFFFFFF00, levels 0x12345678 and outputValues 0xA5 the latch
        // becomes 0x123456A5.
        outputValue_ = (levels & r.inputLines) | (r.outputValues & ~r.inputLines);
        correlatedOutput_ = 0;
        correlatedInput_ = 0;
        outputMask_ = ~r.inputLines;
        directionAtLastSet_ = ~r.inputLines;
        expirySwitched_ = 0;
        inputMask_ = r.inputLines;
        do_->Static_Digital_Output_Register.setRegister(outputValue_, &status);
        // Latch and engine mask are written before the direction, so that lines turning into
        // outputs start at their intended level. The forced flushes write the registers even where
        // the shadow already holds the value.
        do_->Static_Digital_Output_Register.flush(&status, true);
        do_->DO_Mask_Enable_Register.setRegister(0, &status);
        do_->DO_Mask_Enable_Register.flush(&status, true);
        do_->DIO_Direction_Register.setRegister(outputMask_, &status);
        do_->DIO_Direction_Register.flush(&status, true);
        flushBlock(do_->accessor, &status);
        di_->DI_Mask_Enable_Register.setRegister(0, &status);
        di_->DI_Mask_Enable_Register.flush(&status, true);
        flushBlock(di_->accessor, &status);
    }
    locks_.releaseBoth();
}

void tKDX3ImmedDigPrimitive::setSampleWidth(std::uint32_t width, std::uint32_t lane, std::uint32_t lineUse,
                                            tStatus2& status) {
    if (status.isFatal()) return;
    // Nothing is checked or written yet: a bad width or lane is reported only when
    // setLineDirection makes lines correlated. Uses other than correlated input are stored as the
    // output format.
    if (lineUse == nLineUse::kCorrelatedInput) {
        inputWidth_ = width;
        inputLane_ = lane;
    } else {
        outputWidth_ = width;
        outputLane_ = lane;
    }
}

void tKDX3ImmedDigPrimitive::clearCorrelatedOutputFIFO(tStatus2& status) {
    if (status.isFatal()) return;
    // Callers must have checked that cdoController_ is not null; only a missing FIFO is handled
    // here.
    iOutputFIFOPrimitive* fifo = cdoController_->getOutputFIFO();
    if (fifo == nullptr) {
        kSource.report(status, kMissingObject, kWidthWithoutEngineLine);
        return;
    }
    fifo->clear(status);
}

// Without a correlated-output engine there is no FIFO to empty: the mode stays as it is.
void tKDX3ImmedDigPrimitive::selectFullWidthOutput(tStatus2& status) {
    if (status.isFatal()) return;
    if (cdoController_ == nullptr) {
        kSource.report(status, kMissingObject, kFullWidthWithoutEngineLine);
        return;
    }
    do_->DO_Mode_Register.setSampleWidth(kFullWidthCode, &status);
    do_->DO_Mode_Register.flush(&status, false);
    // The FIFO is cleared because samples queued under the old width would not fit the new one.
    clearCorrelatedOutputFIFO(status);
}

void tKDX3ImmedDigPrimitive::programSampleWidth(std::uint32_t lineUse, std::uint32_t width, std::uint32_t lane,
                                                tStatus2& status) {
    if (status.isFatal()) return;
    std::uint32_t code = 0;
    // A lane is valid while width * lane + width does not exceed 4: width 1 allows lanes 0 to 3,
    // width 2 lanes 0 and 1, width 4 lane 0. The register code for widths 1, 2 and 4 is 0, 1 and
    // 2.
    switch (width) {
    case 1:
        if (lane > 3) {
            kSource.report(status, kRegionOutOfBounds, kWidth1LaneLine);
            return;
        }
        code = 0;
        break;
    case 2:
        if (lane > 1) {
            kSource.report(status, kRegionOutOfBounds, kWidth2LaneLine);
            return;
        }
        code = 1;
        break;
    case 4:
        if (lane != 0) {
            kSource.report(status, kRegionOutOfBounds, kWidth4LaneLine);
            return;
        }
        code = 2;
        break;
    // The constructor stores width 0, which ends here, so correlated use is refused until
    // setSampleWidth has been called for that direction.
    default: kSource.report(status, kOutOfRange, kWidthLine); return;
    }
    if (lineUse == nLineUse::kCorrelatedInput) {
        di_->DI_Mode_Register.setSampleWidth(code, &status);
        di_->DI_Mode_Register.flush(&status, false);
        di_->DI_Mode_Register.setLane(lane, &status);
        di_->DI_Mode_Register.flush(&status, false);
        flushBlock(di_->accessor, &status);
    } else if (lineUse == nLineUse::kCorrelatedOutput) {
        // Correlated output needs the engine for its FIFO, so this is checked before the mode
        // register is touched.
        if (cdoController_ == nullptr) {
            kSource.report(status, kMissingObject, kWidthWithoutEngineLine);
            return;
        }
        do_->DO_Mode_Register.setSampleWidth(code, &status);
        do_->DO_Mode_Register.flush(&status, false);
        do_->DO_Mode_Register.setLane(lane, &status);
        do_->DO_Mode_Register.flush(&status, false);
        flushBlock(do_->accessor, &status);
        clearCorrelatedOutputFIFO(status);
    }
}

void tKDX3ImmedDigPrimitive::captureInputs(tStatus2& status) {
    captureLevels(status, [&] { return readInputRegister(status); });
}

// Only the expiry is recorded here; masks and registers are brought up to date when the expiration
// is cleared.
void tKDX3ImmedDigPrimitive::onWatchdogExpired(tStatus2& status) { recordExpiry(status); }

void tKDX3ImmedDigPrimitive::onWatchdogExpirationCleared(tStatus2& status) {
    if (status.isFatal()) return;
    if (!locks_.acquireBoth()) return;
    // The lines the watchdog tristated are inputs now.
    outputMask_ &= ~(actionMask_ & ~driveMask_);
    // Inputs are recomputed as the exact complement of the outputs, so no line is in both masks or
    // in neither.
    inputMask_ = ~outputMask_;
    expirySwitched_ = outputMask_ ^ directionAtLastSet_;
    // The watchdog changed the lines without going through these shadows. Marking the registers
    // dirty makes the unforced flushes below write them even if the values look unchanged.
    do_->setDirty(tDO::tDIO_Direction_Register::kFirstId);
    do_->setDirty(tDO::tStatic_Digital_Output_Register::kFirstId);
    correlatedOutput_ &= ~actionMask_;
    do_->setDirty(tDO::tDO_Mask_Enable_Register::kFirstId);
    // Action lines take over the level they show now, so clearing the expiration does not make
    // them jump. With latch 0x0F, action mask 0x03 and a reading of 0x01 the new latch is 0x0D.
    outputValue_ = (outputValue_ & ~actionMask_) | (readInputRegister(status) & actionMask_);
    writeOutputRegister(outputValue_, &status);
    // The static output use writes the direction after the engine mask, and the latch was written
    // just before, so the lines are driven again only once both are in place.
    applyLineMasks(nLineUse::kStaticOutput, 0, status);
    expired_ = 0;
    locks_.releaseBoth();
}

void tKDX3ImmedDigPrimitive::setWatchdogLineMasks(std::uint32_t actionMask, std::uint32_t driveMask,
                                                  tStatus2& status) {
    storeWatchdogLineMasks(actionMask, driveMask, status);
}

void tKDX3ImmedDigPrimitive::setCDOTimingController(iOutputTimingControllerPrimitive* controller,
                                                    iCorrelatedOutputLineOwner* lineOwner, tStatus2& status) {
    if (status.isFatal()) return;
    // Both pointers are borrowed and may be null. Without a controller, correlated output and
    // full-width output are refused as a missing object.
    cdoController_ = controller;
    cdoLineOwner_ = lineOwner;
}

}  // namespace nQXVEXOP100
