// The analog-input subsystem of the Solvander boards: translator, FIFO and timing controller over the
// chip and the board FPGA, the hardware-event notifier, the FPGA's FIFO-overflow resolver on the
// interrupt proxy's status-push list (the FPGA pushes its status into the interrupt word buffer) and
// the FPGA front end; no single-point controller. The board device builds it at load, before the
// proxy attaches, and deletes it at teardown after the proxy detached.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptDispatcher.h"
#include "qxkdx3/tDrevokInterruptProxy.h"
#include "source/qxkavp/kdx3/ai/aiSubsystemParts.h"
#include "source/qxkavp/kdx3/ai/tKDX3AITranslator.h"
#include "source/qxkavp/kdx3/ai/tSolvanderAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tSolvanderAITimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/ai/tSolvanderAI_FIFOOverflowIntResolver.h"
#include "source/qxkavp/kdx3/ai/tSolvanderAI_FIFOPrimitive.h"
#include "source/qxkavp/kdx3/input/tInputHardwareEventNotifier.h"
#include "source/qxkavp/kdx3/tDrevokSolvanderBus.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/tPLLPrimitive.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tSolvanderAISubsystem : public nAISubsystemParts::tSubsystemObject<tSolvanderAISubsystem> {
public:
    // The size of the FPGA's pushed status that the overflow resolver reads.
    static constexpr std::uint32_t kPushedStatusSize = 2;

    // Builds the primitives in order; at the first failure the failing one is destroyed, its member
    // and every later one stay null. Nothing when the status holds an error. A null catalog row or
    // bus reports -50004; so does a null proxy, after the notifier; a bus without analog-input
    // block 0 -50150. The overflow resolver reads the pushed status from statusPushOffset on.
    tSolvanderAISubsystem(const nQXVEXORLP100::tDeviceCaps* catalog, tDrevokSolvanderBus* bus,
                          nQXKDX3100::tKDX3AIInterruptDispatcher* dispatcher,
                          nQXKDX3100::tDrevokInterruptProxy* interruptProxy, std::uint32_t statusPushOffset,
                          nQXKDX3R100::tPLLPrimitive* pll, std::uint32_t simulated, nQXHLOG100::tStatus2& status);
    // The overflow resolver taken from the proxy (which must be detached by then, on a status that is
    // dropped); then front end, overflow resolver, notifier, timing controller, FIFO, translator.
    ~tSolvanderAISubsystem();

    // Its memory's report (tSubsystemObject) and every other report of the subsystem.
    static constexpr nQXQuarl000::tReportSource kSource{"source/qxkavp/kdx3/ai/tSolvanderAISubsystem"};
    static constexpr std::uint32_t kSubsystemLine = 31;

    // Owned unless said otherwise, null until built.
    tKDX3AITranslator* translator;
    tSolvanderAI_FIFOPrimitive* fifo;
    tSolvanderAITimingControllerPrimitive* timingController;
    tInputHardwareEventNotifier* notifier;
    nQXKDX3100::tDrevokInterruptProxy* interruptProxy;  // not owned
    tSolvanderAI_FIFOOverflowIntResolver* overflowResolver;
    tSolvanderAIScanningFrontEndPrimitive* frontEnd;
    std::uint32_t simulated;
};

}  // namespace nQXVEXOP100
