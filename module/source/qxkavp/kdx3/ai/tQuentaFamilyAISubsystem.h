// The analog-input subsystem of the boards of the Quenta design: the chip's primitives over the block
// and the Quenta FPGA map (translator, FIFO, timing controller, hardware-event notifier, the FPGA's
// FIFO-overflow resolver on the interrupt proxy's I/O line 0, single-point controller with its error
// resolver) and the family's front end. The board device builds it at load, before the proxy
// attaches, and deletes it at teardown after the proxy detached; the family driver reads the members
// to fill its pools.
//
// The families differ only in their bus, their front end and the FPGA map it works over, and each
// reports under its own source path; the traits name those:
//     using tBus; using tFrontEnd;
//     static constexpr tReportSource kSource;
//     static <map>* frontEndMap(tBus*);
// Each family instantiates the template once, in its own source file.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptDispatcher.h"
#include "qxkdx3/tDrevokInterruptProxy.h"
#include "source/qxkavp/kdx3/ai/aiSubsystemParts.h"
#include "source/qxkavp/kdx3/ai/quentaAISubsystemParts.h"
#include "source/qxkavp/kdx3/ai/tQuentaAITimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/ai/tQuentaAITranslator.h"
#include "source/qxkavp/kdx3/ai/tQuentaAI_FIFOOverflowIntResolver.h"
#include "source/qxkavp/kdx3/ai/tQuentaAI_FIFOPrimitive.h"
#include "source/qxkavp/kdx3/ai/tQuentaAI_HWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/ai/tQuentaAI_HWTSPErrorResolver.h"
#include "source/qxkavp/kdx3/input/tInputHardwareEventNotifier.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <qx/dub/memory.h>
#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/tPLLPrimitive.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

template <class tTraits>
class tQuentaFamilyAISubsystem : public nAISubsystemParts::tSubsystemObject<tQuentaFamilyAISubsystem<tTraits>> {
public:
    using tBus = typename tTraits::tBus;
    using tFrontEnd = typename tTraits::tFrontEnd;

    // Builds the primitives in order; at the first failure the failing one is destroyed, its member
    // and every later one stay null. Nothing when the status holds an error. A null catalog row or
    // bus reports -50004; so does a null proxy, after the notifier (no resolver, single-point
    // controller or front end then); a bus without analog-input or board-services block 0 -50150.
    tQuentaFamilyAISubsystem(const nQXVEXORLP100::tDeviceCaps* catalog, tBus* bus, std::uint32_t firstBridgeSize,
                             std::uint16_t secondBridgeSize, nQXKDX3100::tKDX3AIInterruptDispatcher* dispatcher,
                             nQXKDX3100::tDrevokInterruptProxy* interruptProxy, nQXKDX3R100::tPLLPrimitive* pll,
                             std::uint32_t simulated, nQXHLOG100::tStatus2& status)
        : translator(nullptr), fifo(nullptr), timingController(nullptr), notifier(nullptr), hwtspController(nullptr),
          hwtspErrorResolver(), interruptProxy(interruptProxy), overflowResolver(nullptr), frontEnd(nullptr),
          simulated(simulated) {
        if (!nAISubsystemParts::buildQuentaFamily(*this, catalog, bus, firstBridgeSize, secondBridgeSize, dispatcher,
                                                  pll, kWhere, status))
            return;
        frontEnd = nAISubsystemParts::build<tFrontEnd>(status, tTraits::kSource, kFrontEndLine, catalog,
                                                       tTraits::frontEndMap(bus), simulated, status);
    }
    // Front end, single-point controller, the overflow resolver (taken from the proxy first, which
    // must be detached by then), notifier, timing controller, FIFO, translator. Reports nothing.
    ~tQuentaFamilyAISubsystem() {
        nAISubsystemParts::deleteFrontEnd(frontEnd);
        nAISubsystemParts::releaseQuentaFamily(*this);
    }

    // Its memory's report (tSubsystemObject): the family's source, a line alike for every family.
    static constexpr const nQXQuarl000::tReportSource& kSource = tTraits::kSource;
    static constexpr std::uint32_t kSubsystemLine = 33;

    // Owned unless said otherwise, null until built.
    tQuentaAITranslator* translator;
    tQuentaAI_FIFOPrimitive* fifo;
    tQuentaAITimingControllerPrimitive* timingController;
    tInputHardwareEventNotifier* notifier;
    tQuentaAI_HWTSPControllerPrimitive* hwtspController;
    tQuentaAI_HWTSPErrorResolver hwtspErrorResolver;
    nQXKDX3100::tDrevokInterruptProxy* interruptProxy;  // not owned
    tQuentaAI_FIFOOverflowIntResolver* overflowResolver;
    tFrontEnd* frontEnd;
    std::uint32_t simulated;

private:
    // The report lines, alike for every family of the design.
    static constexpr nAISubsystemParts::tQuentaFamilySource kWhere{tTraits::kSource, 58, 66, 97};
    static constexpr std::uint32_t kFrontEndLine = 131;
};

}  // namespace nQXVEXOP100
