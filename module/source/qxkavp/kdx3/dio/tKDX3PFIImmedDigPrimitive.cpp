/*
 * Reads, drives and configures sixteen lines through the triggers block, keeping a software
 * picture of direction, latch value and watchdog state beside the registers. Reads mask a fresh
 * register value under the read lock; writes go through the inherited logic, which calls back here
 * to store the latch. A direction change updates the picture first, then routes and writes under
 * the PFI lock, and is undone when that lock is missing. While the expiry flag is set, direction
 * requests are checked against the watchdog masks; the clearing call rebuilds the picture from the
 * registers.
 */
#include "source/qxkavp/kdx3/dio/tKDX3PFIImmedDigPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/dio/tTriggersPFILockGuard.h"

namespace nQXVEXOP100 {

namespace {

using namespace nQXQuarl000::nStatusCode;
using nQXKDX3100::nHelperSequence::storeAndForceOnChange;
using tTriggers = nQXKDX3100::tTriggers;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/dio/tKDX3PFIImmedDigPrimitive");
// Handed to the reports to tell refusals apart: setSampleWidth and selectFullWidthOutput report
// the same code and differ only in this value. Being constants, they stay the same when code
// moves.
constexpr std::uint32_t kSampleWidthLine = 175;
constexpr std::uint32_t kFullWidthLine = 184;
constexpr std::uint32_t kWriteExpiredLine = 246;
constexpr std::uint32_t kWriteSwitchedLine = 258;
constexpr std::uint32_t kDriveLineAsInputLine = 305;
constexpr std::uint32_t kActionLineAsOutputLine = 317;
constexpr std::uint32_t kDirectionChangeLine = 332;

constexpr std::uint32_t kLowByte = 0x00FF;
constexpr std::uint32_t kHighByte = 0xFF00;

// The 16-bit register's shadow takes the bytes of value that bytes selects (the others kept) and is
// flushed, forced when it changed.
template <class tReg>
void storeBytes(tReg& reg, std::uint32_t value, std::uint32_t bytes, nQXHLOG100::tStatus2* status) {
    const auto shadow = static_cast<std::uint32_t>(reg.shadow);
    storeAndForceOnChange(reg, static_cast<typename tReg::tValue>((shadow & ~bytes) | (value & bytes)), status);
}

}  // namespace

// The picture starts with every line an input; the body writes no register, so it matches the chip
// only once a configuration call has run.
tKDX3PFIImmedDigPrimitive::tKDX3PFIImmedDigPrimitive(tTriggers* triggers, const nQXVUX100::tGUID& deviceGUID,
                                                     tStatus2& status)
    : tStaticDigLines(deviceGUID, status), direction_(0), triggers_(triggers) {}

tKDX3PFIImmedDigPrimitive::~tKDX3PFIImmedDigPrimitive() = default;

// Takes no lock itself: readLines holds the read lock around it, and the configuration paths hold
// both.
std::uint32_t tKDX3PFIImmedDigPrimitive::readInputRegister(tStatus2& status) {
    triggers_->PFI_DI_Register.refresh(&status);
    return triggers_->PFI_DI_Register.shadow;
}

// The enables pick whole bytes, not bits: enables 0x0001 with value 0x00F0 replace the full low
// byte. The value must therefore be the complete latch picture, with unselected lines at their
// current state.
void tKDX3PFIImmedDigPrimitive::writeOutputBytes(std::uint32_t value, std::uint32_t byteEnables, tStatus2* status) {
    auto& latch = triggers_->PFI_DO_Register;
    if ((byteEnables & kLowByte) != 0) storeBytes(latch, value, kLowByte, status);
    if ((byteEnables & kHighByte) != 0) storeBytes(latch, value, kHighByte, status);
    nQXKDX3100::nHelperSequence::flushBlock(triggers_->accessor, status);
}

// Works in two passes: the shadows of the masked lines are set first, then the selects are flushed
// until one fails fatally. Mask bits above 15 are ignored.
void tKDX3PFIImmedDigPrimitive::routeToStaticOutput(std::uint32_t mask, tStatus2& status, bool force) {
    if (status.isFatal()) return;
    for (std::uint32_t line = 0; line < kLineCount; ++line)
        if ((mask >> line & 1) != 0)
            triggers_->PFI_OutputSelectRegister_t[line].setRegister(kStaticOutputSelect, &status);
    for (std::uint32_t line = 0; line < kLineCount && status.isNotFatal(); ++line)
        triggers_->PFI_OutputSelectRegister_t[line].flush(&status, force);
    // Posted selects reach the chip even when a later one failed.
    triggers_->accessor->flush();
}

bool tKDX3PFIImmedDigPrimitive::applyDirection(std::uint32_t lineUse, std::uint32_t mask, std::uint32_t direction,
                                               tStatus2& status) {
    // A PFI lock that cannot be taken writes nothing: its code reaches the caller.
    tStatus2 local;
    // The guard reports into its own status, so a lock failure can be told from an earlier error
    // in the caller's; it is released before that status is passed on.
    tTriggersPFILockGuard guard(*triggers_, &local);
    if (!guard.isHeld()) {
        guard.release();
        status.assign(local);
        return false;
    }
    // Routing precedes direction so that a line does not start driving from another source. If it
    // fails fatally, the direction register is left unwritten. Lines that become inputs keep their
    // select.
    if (lineUse == nLineUse::kStaticOutput) routeToStaticOutput(mask, status, false);
    if (status.isNotFatal()) {
        auto& reg = triggers_->PFI_Direction_Register;
        // Going from 0x0000 to 0x0101 writes 0x0001, then 0x0101; a store that changes nothing is
        // not forced.
        storeBytes(reg, direction, kLowByte, &status);
        storeBytes(reg, direction, kLowByte | kHighByte, &status);
    }
    nQXKDX3100::nHelperSequence::flushBlock(triggers_->accessor, &status);
    guard.release();
    status.assign(local);
    return true;
}

bool tKDX3PFIImmedDigPrimitive::readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) {
    if (value == nullptr) {
        kSource.report(status, kInvalidArgument, 0);
        return false;
    }
    *value = 0;
    // The result is already zero here, so a caller with a fatal status or a missed lock sees 0.
    // True means that the lock was held; whether the refresh worked is in the status.
    if (status.isFatal()) return false;
    if (!locks_.acquireReads()) return false;
    *value = readInputRegister(status) & mask;
    locks_.releaseReads();
    return true;
}

bool tKDX3PFIImmedDigPrimitive::writeLines(std::uint32_t mask, std::uint32_t value, tStatus2& status) {
    // The lambda is the hardware half of the write: it receives the latch value and the byte
    // enables, and puts any register error in the caller's status.
    return tStaticDigLines::writeLines(
        mask, value, kSource, kWriteExpiredLine, kWriteSwitchedLine, status,
        [&](std::uint32_t latch, std::uint32_t bytes) { writeOutputBytes(latch, bytes, &status); });
}

void tKDX3PFIImmedDigPrimitive::setLineDirection(std::uint32_t mask, std::uint32_t lineUse, tStatus2& status) {
    if (status.isFatal()) return;
    // The PFI lines have no correlated uses: any other use leaves everything as it is.
    if (lineUse != nLineUse::kStaticInput && lineUse != nLineUse::kStaticOutput) return;
    if (!locks_.acquireBoth()) return;
    const bool toOutput = lineUse == nLineUse::kStaticOutput;
    // After an expiry the first matching case is reported. Asking for the direction a line already
    // has passes the last case: with direction_ 0x000F, output on 0x0003 is accepted there, while
    // output on 0x0030 is reported.
    if (expired_ != 0) {
        if (!toOutput && (mask & driveMask_) != 0) {
            reportWithDevice(kSource, status, kWatchdogDriveLineAsInput, kDriveLineAsInputLine);
        } else if (toOutput && (mask & actionMask_) != 0) {
            reportWithDevice(kSource, status, kWatchdogExpiredOnLines, kActionLineAsOutputLine);
        } else if ((toOutput && (mask & ~direction_) != 0) || (!toOutput && (mask & direction_) != 0)) {
            reportWithDevice(kSource, status, kWatchdogLineDirection, kDirectionChangeLine);
        }
        if (status.isFatal()) {
            locks_.releaseBoth();
            return;
        }
    }
    // From the shared shadow, so that the routing's PFI 10 bit survives.
    const std::uint32_t shared = triggers_->PFI_Direction_Register.shadow;
    const std::uint32_t direction = toOutput ? (shared | mask) : (shared & ~mask);
    // Saved in the order the restore below reads them; keep both lists in step.
    const std::uint32_t before[] = {direction_, directionAtLastSet_, expirySwitched_};
    direction_ = direction;
    directionAtLastSet_ = direction;
    expirySwitched_ = 0;
    // Without the PFI lock nothing was written: the picture stays as the lines are.
    if (!applyDirection(lineUse, mask, direction, status)) {
        direction_ = before[0];
        directionAtLastSet_ = before[1];
        expirySwitched_ = before[2];
    }
    locks_.releaseBoth();
}

void tKDX3PFIImmedDigPrimitive::applyLineStates(const tLineStateRecord* record, bool useRecord, tStatus2& status) {
    if (status.isFatal()) return;
    if (useRecord && record == nullptr) {
        kSource.report(status, kInvalidArgument, 0);
        return;
    }
    const tLineStateRecord* pair = useRecord ? record : &kDefaultLineStatePair.low;
    const tLineStateRecord& low = pair[0];
    // The default's second record is taken by member name, because indexing past the address of a
    // single struct member is not valid C++.
    const tLineStateRecord& high = useRecord ? pair[1] : kDefaultLineStatePair.high;
    if (!locks_.acquireBoth()) return;
    // The selects and the direction register are shared with the routing: the PFI lock is taken
    // before anything changes, so that without it nothing does.
    tStatus2 local;
    tTriggersPFILockGuard guard(*triggers_, &local);
    if (guard.isHeld()) {
        // Each record speaks for its eight lines only.
        const std::uint32_t inputs = ((high.inputLines & 0xFF) << 8) | (low.inputLines & 0xFF);
        const std::uint32_t values = ((high.outputValues & 0xFF) << 8) | (low.outputValues & 0xFF);
        // The complement also sets bits 16-31, hence the kLineMask cuts below. Input bytes 0xF0
        // (low) and 0xFF (high) give inputs 0xFFF0 and register value 0x000F.
        direction_ = ~inputs;
        directionAtLastSet_ = direction_;
        expirySwitched_ = 0;
        const std::uint32_t levels = readInputRegister(status);
        if (status.isNotFatal()) {
            // Outputs take the record's values, inputs their present level: direction 0x000F,
            // values 0x0005 and levels 0x0030 give 0x0035. The latch is written before the selects
            // and the direction, so a line already has its level when it starts to drive.
            outputValue_ = ((values & direction_) | (levels & ~direction_)) & kLineMask;
            triggers_->PFI_DO_Register.setRegister(static_cast<std::uint16_t>(outputValue_), &status);
            triggers_->PFI_DO_Register.flush(&status, true);
            routeToStaticOutput(direction_, status, true);
            triggers_->PFI_Direction_Register.setRegister(static_cast<std::uint16_t>(direction_ & kLineMask),
                                                          &status);
            triggers_->PFI_Direction_Register.flush(&status, true);
            nQXKDX3100::nHelperSequence::flushBlock(triggers_->accessor, &status);
        }
    }
    // Locks are released in the reverse of the order they were taken.
    guard.release();
    status.assign(local);
    locks_.releaseBoth();
}

void tKDX3PFIImmedDigPrimitive::setSampleWidth(std::uint32_t, std::uint32_t, std::uint32_t, tStatus2& status) {
    kSource.report(status, kActionNotSupported, kSampleWidthLine);
}

void tKDX3PFIImmedDigPrimitive::selectFullWidthOutput(tStatus2& status) {
    kSource.report(status, kActionNotSupported, kFullWidthLine);
}

void tKDX3PFIImmedDigPrimitive::captureInputs(tStatus2& status) {
    captureLevels(status, [&] { return readInputRegister(status); });
}

void tKDX3PFIImmedDigPrimitive::onWatchdogExpired(tStatus2& status) { recordExpiry(status); }

void tKDX3PFIImmedDigPrimitive::onWatchdogExpirationCleared(tStatus2& status) {
    if (status.isFatal()) return;
    if (!locks_.acquireBoth()) return;
    // The lines the watchdog tristated are inputs now.
    direction_ = triggers_->PFI_Direction_Register.shadow & ~(actionMask_ & ~driveMask_);
    triggers_->setDirty(tTriggers::tPFI_Direction_Register::kFirstId);
    triggers_->setDirty(tTriggers::tPFI_DO_Register::kFirstId);
    // Marks the lines whose direction the expiry changed: 0x00F3 against a last set 0x00FF leaves
    // 0x000C.
    expirySwitched_ = direction_ ^ directionAtLastSet_;
    // The watchdog's lines take their present levels into the latch picture, so that the rewrite
    // keeps them where they are; the other lines keep their latched value.
    outputValue_ = (outputValue_ & ~actionMask_) | (readInputRegister(status) & actionMask_);
    writeOutputBytes(outputValue_, actionMask_, &status);
    // The driven lines are routed to the static output again and the direction is written.
    applyDirection(nLineUse::kStaticOutput, actionMask_ & direction_ & driveMask_, direction_, status);
    // Cleared while both locks are still held, so no write or configuration sees the flag down
    // with the old picture.
    expired_ = 0;
    locks_.releaseBoth();
}

void tKDX3PFIImmedDigPrimitive::setWatchdogLineMasks(std::uint32_t actionMask, std::uint32_t driveMask,
                                                     tStatus2& status) {
    storeWatchdogLineMasks(actionMask, driveMask, status);
}

}  // namespace nQXVEXOP100
