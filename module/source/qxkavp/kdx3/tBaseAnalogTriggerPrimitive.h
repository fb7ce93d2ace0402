// The analog trigger of a board: a comparator whose signal a source multiplexer selects and whose two
// thresholds are the board's general PWMs 1 (level A) and 0 (level B); the comparison condition and
// the trigger's output live in the trigger block's tAnalogTrigControlRegister. The analog-trigger
// supervisor writes the six settings words directly (marking the state 1 after each), programs the
// trigger (slot 4), arms it (slot 6), resets it at uncommit (slot 5) and unprograms it at teardown
// (slot 8). The families (Quenta, Malvora, Zenk, Solvander) supply the source multiplexer.
//
// Program runs: source, condition (bits 0-2), level A and B, the settle wait, (Solvander) the busy
// wait, state 2; a failed step leaves the trigger reset (PWMs 0, state 1). No lock: one supervisor
// drives it from one thread; the waits sleep or yield on that thread.
#pragma once

#include "qxdub/timer/tTimerTimeout.h"
#include "qxkdx3/tTriggers.gen.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxtexhun/classIdentity.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"
#include "source/qxkavp/kdx3/iReferenceVoltagePrimitive.h"
#include "source/qxkavp/tPrimitiveState.h"

#include <qx/hlog/tStatus2.h>

#include <cstddef>
#include <cstdint>

namespace nQXKDX3100 {
class tDrevokKDX3Bus;
}
namespace nQXVEXORLP100 {
struct tAnalogTriggerCaps;
struct tDeviceCaps;
}  // namespace nQXVEXORLP100

namespace nQXVEXOP100 {

class tBaseAnalogTriggerPrimitive : public tReportingAllocation<0> {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // The analog-trigger control register: condition code, one-shot strobe, source code (Zenk).
    using tControlRegister = nQXKDX3100::tTriggers::tAnalogTrigControlRegister;
    // The conditions whose comparison is re-armed by a one-shot at every arm.
    static constexpr std::uint32_t kFirstOneShotCondition = 3;
    static constexpr std::uint32_t kLastOneShotCondition = 4;
    // The source type whose signal is an analog-input channel (the source channel word).
    static constexpr std::uint32_t kChannelSource = 1;

    // Slots 0 and 1.
    QX_CLASS_IDENTITY(tBaseAnalogTriggerPrimitive)
    // Slots 2 and 3.
    virtual ~tBaseAnalogTriggerPrimitive();
    tBaseAnalogTriggerPrimitive(const tBaseAnalogTriggerPrimitive&) = delete;
    tBaseAnalogTriggerPrimitive& operator=(const tBaseAnalogTriggerPrimitive&) = delete;

    // Slot 4: programs the trigger from the settings words, then state 2; at a failure it is reset
    // on a scratch status (state 1, both PWMs 0) and the failure stays in the status.
    virtual void program(tStatus2& status) = 0;
    // Slot 5: both PWMs 0, then state 1 (what resetLevels does; Zenk parks its source first).
    virtual void reset(tStatus2& status);
    // Slot 6: conditions 3 and 4 write the one-shot bit; the others nothing.
    virtual void arm(tStatus2& status);
    // Slot 7: nothing.
    virtual void disarm(tStatus2& status);
    // Slot 8: a programmed trigger (state 2) is reset on a scratch status; its errors are dropped.
    // Nothing on an error status (Zenk resets whatever the status holds).
    virtual void unprogram(tStatus2& status);
    // Slot 9.
    virtual bool isAvailable();

    // new (status, source, line) is from the platform allocator (flags 0): null without building on
    // an error status; null with -50352 reported at the creator's source and line when the allocator
    // has no memory.

    // 5 when built, 1 once a family constructor succeeded, 2 when programmed.
    tPrimitiveState state;
    // The settings words.
    std::uint32_t sourceType = 0;
    std::uint32_t condition = 0;
    std::uint32_t levelA = 0;  // general PWM 1
    std::uint32_t levelB = 0;  // general PWM 0
    std::uint32_t sourceChannel = 0;
    std::uint32_t sixthWord = 0;  // carried, not read

protected:
    using tSettleTimer = tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebasePrecise>;
    // The settle time's unit: microseconds.
    static constexpr tTimerTimeUnit kSettleUnit = kTimerTimeUnitMicroseconds;

    // The parts every family has; the family constructor fills them.
    tBaseAnalogTriggerPrimitive();

    // The program frame's common steps, each returning at once on an error status: the condition
    // through its translator into bits 0-2 (register and triggers block flushed); both levels; the
    // settle wait (start, wait, clear; -50006 at the family's line when the timer runs already).
    void programCondition(tStatus2& status);
    void programLevels(tStatus2& status);
    void settle(const nQXQuarl000::tReportSource& source, std::uint32_t line, tStatus2& status);
    // A board-FPGA family constructor's common part, after the family took its multiplexer map: the
    // trigger block of KDX3 0 (-50150 from the bus when it has none) and the PWMs; any of them, the
    // catalog row's trigger record or the multiplexer missing: -50004 at the family's line. Otherwise
    // the settle time-out from the record (its error at the settle line), both PWMs 0, state 1.
    void takeParts(nQXKDX3100::tDrevokKDX3Bus* bus, iReferenceVoltagePrimitive* pwmA,
                   iReferenceVoltagePrimitive* pwmB, const nQXVEXORLP100::tDeviceCaps* caps, bool multiplexer,
                   const nQXQuarl000::tReportSource& source, std::uint32_t missingLine, std::uint32_t settleLine,
                   tStatus2& status);
    // What every family constructor takes first: the trigger block of KDX3 0 and the PWMs; any of
    // them, the trigger record or the multiplexer missing: -50004 at the family's line, false.
    // Otherwise the settle time-out from the record (its error at the settle line), true.
    bool takeCommonParts(nQXKDX3100::tDrevokKDX3Bus* bus, iReferenceVoltagePrimitive* pwmA,
                         iReferenceVoltagePrimitive* pwmB, const nQXVEXORLP100::tAnalogTriggerCaps* triggerCaps,
                         bool multiplexer, const nQXQuarl000::tReportSource& source, std::uint32_t missingLine,
                         std::uint32_t settleLine, tStatus2& status);
    // The program frame: -50004 at the family's line without the common parts or the multiplexer;
    // then the family's source, the condition, both levels, the settle wait and what the family waits
    // for after it; state 2. A failure leaves the trigger reset.
    template <class tSource, class tAfterSettle>
    void programFrame(bool multiplexer, const nQXQuarl000::tReportSource& source, std::uint32_t missingLine,
                      std::uint32_t settleLine, tStatus2& status, tSource programSource, tAfterSettle afterSettle) {
        if (status.isFatal()) return;
        if (!hasParts() || !multiplexer) {
            source.report(status, nQXQuarl000::nStatusCode::kMissingObject, missingLine);
            return;
        }
        programSource(status);
        programCondition(status);
        programLevels(status);
        settle(source, settleLine, status);
        afterSettle(status);
        state.setState2();
        if (status.isFatal()) resetQuietly();
    }
    template <class tSource>
    void programFrame(bool multiplexer, const nQXQuarl000::tReportSource& source, std::uint32_t missingLine,
                      std::uint32_t settleLine, tStatus2& status, tSource programSource) {
        programFrame(multiplexer, source, missingLine, settleLine, status, programSource, [](tStatus2&) {});
    }
    // A family destructor's common part: a programmed trigger is reset quietly, then the common parts
    // are forgotten.
    void releaseParts();
    // Both PWMs 0, then state 1.
    void resetLevels(tStatus2& status);
    // Reset on a scratch status, dropping its errors.
    void resetQuietly();
    // Whether the common parts are there (a constructor that failed may leave them null).
    bool hasParts() const { return triggers_ != nullptr && pwmA_ != nullptr && pwmB_ != nullptr; }
    // The triggers block's accessor flush (a read of its flush register).
    void flushTriggers(tStatus2& status);

    nQXKDX3100::tTriggers* triggers_ = nullptr;   // of KDX3 0, not owned
    iReferenceVoltagePrimitive* pwmA_ = nullptr;  // general PWM 1, not owned
    iReferenceVoltagePrimitive* pwmB_ = nullptr;  // general PWM 0, not owned
    tSettleTimer settleTimer_{0, kSettleUnit, 0, nullptr};
};

}  // namespace nQXVEXOP100
