/*
 * Runs the chip's input timing controller and keeps the board FPGA in step with it. Commit, arm
 * and start wrap the base class steps: commit and arm let the base go first and then write the
 * FPGA, undoing the base step if that fails, while start waits before the base starts. The FPGA
 * and trigger maps are borrowed from the bus and may be null, which commit and arm check before
 * use. The settle timer links arm to start: arm sets it running, and start waits for it and clears
 * it.
 */
#include "source/qxkavp/kdx3/ai/tSolvanderAITimingControllerPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxkdx3/tKDX3AIHelper.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/thread.h>

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;
using nQXQuarl000::nStatusCode::kHardwareTimeout;
using nQXQuarl000::nStatusCode::kMissingObject;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ai/tSolvanderAITimingControllerPrimitive");
constexpr std::uint32_t kNoBusLine = 58;
constexpr std::uint32_t kCommitMapsLine = 96;
constexpr std::uint32_t kArmMapsLine = 171;
constexpr std::uint32_t kBusyLine = 162;
constexpr std::uint32_t kSettleLine = 196;
constexpr tFpgaAITimingControllerPrimitive::tReports kReports{
    .source = &kSource, .noTimerLine = 221, .overrunLine = 228};

// Acquisition control bits (write side) and acquisition status bits (read side).
constexpr std::uint32_t kEndBit = 0;
constexpr std::uint32_t kToggleStrobeBit = 4;
constexpr std::uint32_t kSampleClockBit = 5;
constexpr std::uint32_t kTakeModeBit = 8;
constexpr std::uint32_t kTakeControlBit = 24;
constexpr std::uint32_t kTriggeredStartBit = 25;
using tAcquisitionStat = nQXVEXORLP100::tSolvanderKmioRegMap::tAcquisitionStat;
constexpr std::uint32_t kBusyMask = tAcquisitionStat::fieldMask(tAcquisitionStat::kBusyField);
// Bit 5 of the status register, the read-side counterpart of kSampleClockBit; programAcquisition
// compares it with the wanted choice.
constexpr std::uint32_t kSampleClockMask = 1u << 5;

// Acquisition modes of the FPGA.
constexpr std::uint32_t kModeIdle = 0;
constexpr std::uint32_t kModeRouted = 1;
constexpr std::uint32_t kModeDirectStart = 2;
constexpr std::uint32_t kModeOwnStart = 3;

// The FPGA's busy wait, and the settle time from arm to start.
constexpr std::uint64_t kBusySeconds = 1;
constexpr std::uint64_t kSettleMicroseconds = 1;

}  // namespace

std::uint8_t tSolvanderAITimingControllerPrimitive::startLineCode(std::int32_t route) {
    if (route >= 11 && route <= 17) return static_cast<std::uint8_t>(route + 5);
    if (route == 27) return 23;
    return kDefaultStartLine;
}

tSolvanderAITimingControllerPrimitive::tBlockParts
tSolvanderAITimingControllerPrimitive::partsOf(tDrevokSolvanderBus* bus, tStatus2& status) {
    tBlockParts parts{nullptr, nullptr};
    if (status.isFatal()) return parts;
    if (bus == nullptr) {
        kSource.report(status, kMissingObject, kNoBusLine);
        return parts;
    }
    nQXKDX3100::tKDX3AIHelper* const ai = bus->bus.getAIHelper(0, status);
    if (ai != nullptr) parts.inTimerHelper = &ai->inTimer;
    parts.brdServices = bus->bus.getBrdServices(0, status);
    return parts;
}

tSolvanderAITimingControllerPrimitive::tSolvanderAITimingControllerPrimitive(
    tDrevokSolvanderBus* bus, iKDX3InputTranslator* translator,
    nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher, iInputFIFOPrimitive* fifo,
    nQXKDX3R100::tPLLPrimitive* pll, tStatus2& status)
    : tSolvanderAITimingControllerPrimitive(partsOf(bus, status), bus, translator, dispatcher, fifo, pll, status) {}

tSolvanderAITimingControllerPrimitive::tSolvanderAITimingControllerPrimitive(
    const tBlockParts& parts, tDrevokSolvanderBus* bus, iKDX3InputTranslator* translator,
    nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher, iInputFIFOPrimitive* fifo,
    nQXKDX3R100::tPLLPrimitive* pll, tStatus2& status)
    : tFpgaAITimingControllerPrimitive(parts.brdServices, parts.inTimerHelper, translator, dispatcher, fifo, pll,
                                       kReports, status),
      fpga_(nullptr), triggers_(nullptr) {
    // partsOf has already reported the null bus. Both maps stay null, and haveMaps refuses them
    // later.
    if (bus == nullptr) return;
    fpga_ = bus->fpgaMap;
    triggers_ = bus->bus.getTriggers(0, status);
}

tSolvanderAITimingControllerPrimitive::~tSolvanderAITimingControllerPrimitive() {
    // The terminal-count resolver may hand this object's handler face on: out before that face goes.
    takeOutResolvers();
    triggers_ = nullptr;
    fpga_ = nullptr;
}

bool tSolvanderAITimingControllerPrimitive::haveMaps(std::uint32_t line, tStatus2& status) const {
    if (fpga_ != nullptr && triggers_ != nullptr) return true;
    kSource.report(status, kMissingObject, line);
    return false;
}

void tSolvanderAITimingControllerPrimitive::commit(tStatus2& status) {
    if (status.isFatal()) return;
    tFpgaAITimingControllerPrimitive::commit(status);
    // Returning here keeps uncommit below for failures that come after a successful base commit.
    if (status.isFatal()) return;  // the base commit has undone itself
    programAcquisition(status);
    if (status.isFatal()) {
        tStatus2 local;
        uncommit(local);
    }
}

// Collects the control bits with storeBit and sends them with one flush near the end. The trigger
// line is flushed on its own before that, so the FPGA's start line is already chosen when the new
// control word arrives.
void tSolvanderAITimingControllerPrimitive::programAcquisition(tStatus2& status) {
    if (!haveMaps(kCommitMapsLine, status)) return;
    const nQXVEXOR100::tInputTimingControllerConfig& settings = getSettings();
    const nQXVEXOR100::tKDX3InputTimingConfig& routing = *getRoutingConfig();
    auto& control = fpga_->SolvanderKmioRegMap.AcquisitionCtrl;
    auto& acquisitionStatus = fpga_->SolvanderKmioRegMap.AcquisitionStat;

    std::uint32_t mode = kModeIdle;
    // The order sets the priority. With both alternateStartMode and solvanderStartMode set the
    // mode is 2; the routing counts only when both are 0, and with nothing set the mode stays 0.
    if (settings.alternateStartMode != 0) mode = kModeDirectStart;
    else if (settings.solvanderStartMode != 0) mode = kModeOwnStart;
    else if (routing.route10 != 0 || getInTimerConfig().mode1Select != 0) mode = kModeRouted;
    control.setAcquisitionMode(mode, &status);
    storeBit(control, kTakeModeBit, 1, &status);
    // Cleared first because the bit may still be set from an earlier commit; a nonzero startKind
    // sets it again below.
    storeBit(control, kTriggeredStartBit, 0, &status);

    // Puts the default back first, so that a line chosen by an earlier commit does not survive.
    selectStartLine(kDefaultStartLine, status);

    std::uint32_t sampleClock = 0;
    if (settings.clockObserver != 0) sampleClock = 1;
    if (settings.startKind != 0) storeBit(control, kTriggeredStartBit, 1, &status);
    if (settings.startKind == 1) {
        const std::uint8_t code = startLineCode(routing.route3);
        if (code != kDefaultStartLine) selectStartLine(code, status);
    }

    storeBit(control, kTakeControlBit, 1, &status);

    // The present clock choice is read from the FPGA rather than remembered, since the strobe must
    // accompany a change only. Wanting 1 while status bit 5 is clear stores bits 5 and 4; if bit 5
    // is already set, neither is stored.
    acquisitionStatus.refresh(&status);
    // Without a valid reading the choice cannot be compared, so the control word is not flushed.
    if (status.isFatal()) return;
    const std::uint32_t current = (acquisitionStatus.shadow & kSampleClockMask) != 0 ? 1 : 0;
    if (current != sampleClock) {
        storeBit(control, kSampleClockBit, sampleClock, &status);
        storeBit(control, kToggleStrobeBit, 1, &status);
    }
    control.flush(&status, false);
    waitWhileBusy(status);
}

void tSolvanderAITimingControllerPrimitive::selectStartLine(std::uint8_t code, tStatus2& status) {
    // Needs triggers_ to be present; programAcquisition has passed haveMaps before it calls this.
    if (status.isFatal()) return;
    auto& select = triggers_->DUNQ_OutputSelectRegister_t[0];
    select.setSource(code, &status);
    triggers_->markDirty(select.getId(), &status);
    select.flush(&status, false);
}

void tSolvanderAITimingControllerPrimitive::waitWhileBusy(tStatus2& status) {
    if (status.isFatal()) return;
    auto& acquisitionStatus = fpga_->SolvanderKmioRegMap.AcquisitionStat;
    tTimerTimeout<tTimerTimeWasterSpin, tTimerTimebaseEfficient> timeout(kBusySeconds, kTimerTimeUnitSeconds, 1,
                                                                         nullptr);
    // A late pass still reads once more. If the thread is held up for two seconds after a busy
    // read, timedOut is true on the next pass, but a clear busy bit in that pass still counts as
    // success.
    for (;;) {
        // The time is taken before the read, so the read that ends the wait follows the deadline.
        const bool timedOut = timeout.isTimeout(nullptr);
        acquisitionStatus.refresh(&status);
        // A failed refresh also ends the wait, with its own error in the status instead of the
        // time-out.
        if (status.isFatal() || (acquisitionStatus.shadow & kBusyMask) == 0) return;
        if (timedOut) break;
        tThreadUtility::yield(nullptr, nullptr);
    }
    kSource.report(status, kHardwareTimeout, kBusyLine);
}

void tSolvanderAITimingControllerPrimitive::arm(tStatus2& status) {
    if (status.isFatal()) return;
    tKDX3InputTimingControllerPrimitive::arm(status);
    if (status.isFatal()) return;  // the base arm has undone itself
    // A missing map does not return from here: the error falls through to the disarm at the end,
    // so the base arm is undone in that case too.
    if (haveMaps(kArmMapsLine, status)) {
        const nQXVEXOR100::tInputTimingControllerConfig& settings = getSettings();
        auto& loadA = fpga_->SolvanderKmioRegMap.AI_SI_Load_A;
        auto& loadB = fpga_->SolvanderKmioRegMap.AI_SI_Load_B;
        loadA.setRegister(settings.siFirstCount, &status);
        loadA.flush(&status, false);
        loadB.setRegister(settings.siReloadCount, &status);
        loadB.flush(&status, false);
    }
    // A timer that is still running keeps its deadline. Start replaces it with a stopped one, so
    // the arm after that gets a full settle time again.
    if (!status.isFatal() && !settleTimer_.isRunning()) {
        // The timer reports through a plain integer code, which is passed on to the status by
        // hand.
        std::int32_t code = 0;
        settleTimer_.setTimeout(kSettleMicroseconds, kTimerTimeUnitMicroseconds, &code);
        settleTimer_.start(&code);
        if (code != 0) kSource.report(status, code, kSettleLine);
    }
    if (status.isFatal()) {
        tStatus2 local;
        disarm(local);
    }
}

void tSolvanderAITimingControllerPrimitive::start(tStatus2& status) {
    if (status.isFatal()) return;
    // A start after a stop arms again first, so that it waits for the settle time of that arm.
    rearmAfterStop(status);
    if (status.isFatal()) return;
    // With no timer running there is nothing to wait for. A failed wait is reported but does not
    // return, so the timer is cleared on that path as well.
    if (settleTimer_.isRunning()) {
        std::int32_t code = 0;
        settleTimer_.waitForTimeout(&code);
        if (code != 0) kSource.report(status, code, kSettleLine);
    }
    // Cleared: stopped, with nothing accumulated, for the next arm.
    settleTimer_ = tSettleTimer();
    tKDX3InputTimingControllerPrimitive::start(status);
}

void tSolvanderAITimingControllerPrimitive::handleSecondary() {
    // The map is null when the object was built without a bus.
    if (fpga_ == nullptr) return;
    auto& control = fpga_->SolvanderKmioRegMap.AcquisitionCtrl;
    // There is no status parameter to report into, so a failure of this write goes unnoticed by
    // the caller.
    storeBit(control, kEndBit, 1, nullptr);
    control.flush(nullptr, false);
}

}  // namespace nQXVEXOP100
