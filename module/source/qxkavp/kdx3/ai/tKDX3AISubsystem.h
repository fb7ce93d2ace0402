// The analog-input subsystem of the Zenk and Tarvel boards: it builds, wires and owns the block's
// chip-only primitives (translator, FIFO, timing controller, hardware-event notifier, single-point
// controller with its error resolver) and the scanning front end that the catalog row names. The board
// device builds it at load and deletes it at teardown; the family driver reads the members to fill its
// pools. A build that fails keeps what it built before, which the destructor releases.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptDispatcher.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "source/qxkavp/kdx3/ai/aiSubsystemParts.h"
#include "source/qxkavp/kdx3/ai/tKDX3AITranslator.h"
#include "source/qxkavp/kdx3/ai/tKDX3AI_HWTSPErrorResolver.h"
#include "source/qxkavp/kdx3/ai/tZenkAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/input/tInputHardwareEventNotifier.h"
#include "source/qxkavp/kdx3/input/tKDX3InputFIFOPrimitive.h"
#include "source/qxkavp/kdx3/input/tKDX3InputHWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/input/tKDX3InputTimingControllerPrimitive.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/tPLLPrimitive.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3AISubsystem : public nAISubsystemParts::tSubsystemObject<tKDX3AISubsystem> {
public:
    // Builds the primitives in order; at the first failure the failing one is destroyed, its member
    // and every later one stay null. Nothing when the status holds an error. A null catalog row or
    // bus reports -50004; a bus without analog-input or board-services block 0 -50150 (from the bus);
    // a front-end class that is not a Zenk-family front end -89000.
    tKDX3AISubsystem(const nQXVEXORLP100::tDeviceCaps* catalog, nQXKDX3100::tDrevokKDX3Bus* bus,
                     std::uint32_t firstBridgeSize, std::uint16_t secondBridgeSize,
                     nQXKDX3100::tKDX3AIInterruptDispatcher* dispatcher, nQXKDX3R100::tPLLPrimitive* pll,
                     nQXHLOG100::tStatus2& status);
    // Front end, single-point controller, notifier, timing controller, FIFO, translator; then the
    // embedded error resolver. Reports nothing.
    ~tKDX3AISubsystem();

    // Its memory's report (tSubsystemObject) and every other report of the subsystem.
    static constexpr nQXQuarl000::tReportSource kSource{"source/qxkavp/kdx3/ai/tKDX3AISubsystem"};
    static constexpr std::uint32_t kSubsystemLine = 30;

    // Owned, null until built.
    tKDX3AITranslator* translator;
    tKDX3InputFIFOPrimitive* fifo;
    tKDX3InputTimingControllerPrimitive* timingController;
    tInputHardwareEventNotifier* notifier;
    tKDX3InputHWTSPControllerPrimitive* hwtspController;
    tKDX3AI_HWTSPErrorResolver hwtspErrorResolver;
    // A Zenk, many-channel Zenk or Tarvel front end, made by the name in the catalog row.
    tZenkAIScanningFrontEndPrimitive* frontEnd;
};

}  // namespace nQXVEXOP100
