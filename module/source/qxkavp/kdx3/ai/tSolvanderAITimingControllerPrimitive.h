// The analog-input timing controller of the Solvander boards: the KDX3 input timing controller of
// analog-input block 0, with the board FPGA beside it. The FPGA keeps its own copy of the sample
// interval loads, takes its start through the DUNQ0 trigger line and is told when a finite acquisition
// has ended (this controller is then its own scan-counter terminal-count handler).
//
// Commit programs the FPGA's acquisition control after the base commit and waits for the FPGA to
// take it; arm hands the FPGA the sample-interval loads and starts a settle time that start waits out.
// The hardware error check looks at the overrun only.
#pragma once

#include "qxkavrlp/vexory/tSolvanderFpgaRegMap.gen.h"
#include "qxkdx3/tTriggers.gen.h"
#include "source/qxkavp/kdx3/ai/tFpgaAITimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/tDrevokSolvanderBus.h"

#include "qxdub/timer/tTimerTimeout.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tSolvanderAITimingControllerPrimitive : public tFpgaAITimingControllerPrimitive {
public:
    QX_CLASS_IDENTITY(tSolvanderAITimingControllerPrimitive, tKDX3InputTimingControllerPrimitive)

    // DUNQ0 output-select code for the start routing (routing field 3): 11 to 17 give 16 to 22, 27
    // gives 23, every other value the default 40.
    static constexpr std::uint8_t kDefaultStartLine = 40;
    static std::uint8_t startLineCode(std::int32_t route);

    // Takes from the bus the in-timer of analog-input block 0 and the board-services map of block 0,
    // builds the base with them, then takes the FPGA map and the trigger map of block 0. A missing
    // block reports -50150 through the bus getter and leaves that pointer null; a null bus -50004.
    tSolvanderAITimingControllerPrimitive(tDrevokSolvanderBus* bus, iKDX3InputTranslator* translator,
                                          nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher,
                                          iInputFIFOPrimitive* fifo, nQXKDX3R100::tPLLPrimitive* pll,
                                          tStatus2& status);
    ~tSolvanderAITimingControllerPrimitive() override;

    // The FPGA boards' commit (the terminal-count handler, then the base's); then the FPGA's acquisition control gets the mode, the start and the sample-clock choice, DUNQ0 its
    // output select, and the wait for the FPGA's busy bit (-50152 after 1 s). A failure after the base
    // commit undoes it with uncommit (fresh status); the caller sees the first error.
    void commit(tStatus2& status) override;
    // The base arm; then the FPGA's sample-interval loads (settings fields 12, 13) and the settle time
    // (1 us, started unless it runs). A failure after the base arm undoes it with disarm.
    void arm(tStatus2& status) override;
    // Sleeps until the settle time has passed, clears it, then starts as the base does.
    void start(tStatus2& status) override;
    // Acquisition control bit 0 = 1, flushed without a status.
    void handleSecondary() override;

private:
    struct tBlockParts {
        nQXKDX3100::tBrdServices* brdServices;
        nQXKDX3100::tKDX3InTimerHelper* inTimerHelper;
    };
    // The in-timer first, then the board services, so that the first missing one is reported.
    static tBlockParts partsOf(tDrevokSolvanderBus* bus, tStatus2& status);
    tSolvanderAITimingControllerPrimitive(const tBlockParts& parts, tDrevokSolvanderBus* bus,
                                          iKDX3InputTranslator* translator,
                                          nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher,
                                          iInputFIFOPrimitive* fifo, nQXKDX3R100::tPLLPrimitive* pll,
                                          tStatus2& status);

    // A sleeping precise time-out that says whether it runs.
    class tSettleTimer : public tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebasePrecise> {
    public:
        tSettleTimer() : tTimerTimeout(0, kTimerTimeUnitMicroseconds, 0, nullptr) {}
        using tTimerTimeout::isRunning;
    };

    // Commit steps after the base commit.
    void programAcquisition(tStatus2& status);
    // DUNQ0's output select = code, marked and flushed.
    void selectStartLine(std::uint8_t code, tStatus2& status);
    // Refreshes the acquisition status while its bit 0 is set, yielding between reads; -50152 when
    // the second passes first.
    void waitWhileBusy(tStatus2& status);
    // -50004 when the FPGA map or the trigger map is missing.
    bool haveMaps(std::uint32_t line, tStatus2& status) const;

    nQXVEXORLP100::tSolvanderFpgaRegMap* fpga_;  // not owned
    nQXKDX3100::tTriggers* triggers_;            // not owned, may be null
    tSettleTimer settleTimer_;
};

}  // namespace nQXVEXOP100
