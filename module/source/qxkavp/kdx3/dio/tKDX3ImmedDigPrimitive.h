// The main digital port of the KDX3: the software picture of its lines (static inputs and outputs,
// the lines the correlated input and output engines own, the output latch) and the DI and DO
// registers programmed from it. Static reads, static writes, the correlated engines and the watchdog
// all claim the same lines here.
//
// Lock B guards reads, lock A writes; configuration takes A then B and releases B then A, so a read
// and a write may run side by side but neither overlaps a configuration change. Lock waits are
// unbounded (thread level only). The watchdog's expiry (deferred level) only records the flag.
#pragma once

#include "qxkdx3/tDI.gen.h"
#include "qxkdx3/tDO.gen.h"
#include "source/qxkavp/kdx3/cdio/iCorrelatedOutputLineOwner.h"
#include "source/qxkavp/kdx3/cdio/iKDX3ImmedDigPrim.h"
#include "source/qxkavp/kdx3/cdio/iKDX3WatchdogObserver.h"
#include "source/qxkavp/kdx3/dio/tStaticDigLines.h"
#include "source/qxkavp/kdx3/output/iOutputTimingControllerPrimitive.h"

#include <qx/dub/sync.h>
#include <qx/vux/tGUID.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3ImmedDigPrimitive : public iKDX3ImmedDigPrim, public iKDX3WatchdogObserver, public tStaticDigLines {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    tKDX3ImmedDigPrimitive(nQXKDX3100::tDI* di, nQXKDX3100::tDO* doMap, const nQXVUX100::tGUID& deviceGUID,
                           tStatus2& status);
    tKDX3ImmedDigPrimitive(const tKDX3ImmedDigPrimitive&) = delete;
    tKDX3ImmedDigPrimitive& operator=(const tKDX3ImmedDigPrimitive&) = delete;

    bool readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) override;
    bool writeLines(std::uint32_t mask, std::uint32_t value, tStatus2& status) override;
    void setLineDirection(std::uint32_t mask, std::uint32_t lineUse, tStatus2& status) override;
    ~tKDX3ImmedDigPrimitive() override;
    QX_CLASS_IDENTITY(tKDX3ImmedDigPrimitive, iKDX3ImmedDigPrim)
    void applyLineStates(const tLineStateRecord* record, bool useRecord, tStatus2& status) override;
    void setSampleWidth(std::uint32_t width, std::uint32_t lane, std::uint32_t lineUse, tStatus2& status) override;
    void selectFullWidthOutput(tStatus2& status) override;
    void captureInputs(tStatus2& status) override;

    void onWatchdogExpired(tStatus2& status) override;
    void onWatchdogExpirationCleared(tStatus2& status) override;
    void setWatchdogLineMasks(std::uint32_t actionMask, std::uint32_t driveMask, tStatus2& status) override;

    // The correlated-output engine: its output FIFO is cleared before whole-word output and after a
    // correlated-output format change, and its line owner learns the lines it drives. Either may be
    // null.
    void setCDOTimingController(iOutputTimingControllerPrimitive* controller, iCorrelatedOutputLineOwner* lineOwner,
                                tStatus2& status);
    // Refreshes the static input register and answers its value.
    std::uint32_t readInputRegister(tStatus2& status);
    // The output latch register takes the value; with a null status it is written whatever came before.
    void writeOutputRegister(std::uint32_t value, tStatus2* status);
    // Programs direction and the engines' line masks in the order that keeps lines from being driven
    // twice: lines that become inputs stop driving before an engine takes them, lines that become
    // outputs are handed to their engine before they drive.
    void applyLineMasks(std::uint32_t lineUse, std::uint32_t mask, tStatus2& status);
    // The width code and lane of the correlated input (use 6) or output (use 7) mode register.
    void programSampleWidth(std::uint32_t lineUse, std::uint32_t width, std::uint32_t lane, tStatus2& status);

    // The software picture, for the subsystem and tests.
    std::uint32_t getOutputMask() const { return outputMask_; }
    std::uint32_t getInputMask() const { return inputMask_; }
    std::uint32_t getCorrelatedOutputLines() const { return correlatedOutput_; }
    std::uint32_t getCorrelatedInputLines() const { return correlatedInput_; }

private:
    void clearCorrelatedOutputFIFO(tStatus2& status);
    bool maskRegistersDirty() const;

    std::uint32_t outputMask_;
    std::uint32_t inputMask_;
    nQXKDX3100::tDI* di_;
    nQXKDX3100::tDO* do_;
    std::uint32_t correlatedOutput_;
    std::uint32_t correlatedInput_;
    iOutputTimingControllerPrimitive* cdoController_;
    iCorrelatedOutputLineOwner* cdoLineOwner_;
    std::uint32_t inputWidth_;
    std::uint32_t inputLane_;
    std::uint32_t outputWidth_;
    std::uint32_t outputLane_;
};

}  // namespace nQXVEXOP100
