// The build and teardown that the Quenta and Malvora analog-input subsystems share: everything but
// the front end, which each family builds over its own FPGA map.
#pragma once

#include "qxkdx3/tDrevokInterruptProxy.h"
#include "source/qxkavp/kdx3/ai/aiSubsystemParts.h"
#include "source/qxkavp/kdx3/ai/tQuentaAITimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/ai/tQuentaAITranslator.h"
#include "source/qxkavp/kdx3/ai/tQuentaAI_FIFOOverflowIntResolver.h"
#include "source/qxkavp/kdx3/ai/tQuentaAI_FIFOPrimitive.h"
#include "source/qxkavp/kdx3/ai/tQuentaAI_HWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/input/tInputHardwareEventNotifier.h"
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/tPLLPrimitive.h>

#include <cstdint>

namespace nQXVEXOP100::nAISubsystemParts {

// The family's report source and the lines of its reports.
struct tQuentaFamilySource {
    const nQXQuarl000::tReportSource& source;
    std::uint32_t missingLine;  // null catalog row or bus
    std::uint32_t objectLine;   // a primitive's allocation
    std::uint32_t noProxyLine;  // no interrupt proxy
};

// Translator, FIFO, timing controller, notifier, the FPGA's overflow resolver on I/O line 0 of the
// proxy, the single-point controller. Every member is null and the proxy and flag stored already.
// True when the front end may follow.
template <typename tSubsystem>
bool buildQuentaFamily(tSubsystem& self, const nQXVEXORLP100::tDeviceCaps* catalog, tDrevokQuentaBus* bus,
                       std::uint32_t firstBridgeSize, std::uint16_t secondBridgeSize,
                       nQXKDX3100::tKDX3AIInterruptDispatcher* dispatcher, nQXKDX3R100::tPLLPrimitive* pll,
                       const tQuentaFamilySource& where, nQXHLOG100::tStatus2& status) {
    using namespace nQXKDX3100;
    if (!mayBuild(catalog, bus, where.source, where.missingLine, status)) return false;
    tDrevokKDX3Bus& chip = bus->bus;
    tKDX3AIHelper* const aiProgrammer = chip.getAIHelper(0, status);
    if (status.isFatal()) return false;
    const std::uint32_t line = where.objectLine;

    self.translator =
        build<tQuentaAITranslator>(status, where.source, line, bus->quenta, dispatcher, aiProgrammer, status);
    self.fifo = build<tQuentaAI_FIFOPrimitive>(status, where.source, line, bus, self.translator, dispatcher,
                                               self.simulated, catalog, status);
    tBrdServices* const brdServices = chip.getBrdServices(0, status);
    self.timingController = build<tQuentaAITimingControllerPrimitive>(
        status, where.source, line, bus->quenta, brdServices, &aiProgrammer->inTimer, self.translator, dispatcher,
        self.fifo, pll, status);
    self.notifier =
        build<tInputHardwareEventNotifier>(status, where.source, line, self.timingController, catalog, status);
    if (status.isFatal()) return false;
    self.timingController->setHardwareEventNotifier(self.notifier, status);
    if (status.isFatal()) return false;

    if (self.interruptProxy == nullptr) {
        where.source.report(status, nQXQuarl000::nStatusCode::kMissingObject, where.noProxyLine);
        return false;
    }
    self.overflowResolver =
        build<tQuentaAI_FIFOOverflowIntResolver>(status, where.source, line, self.notifier, bus->quenta);
    if (status.isFatal()) return false;
    self.interruptProxy->addIOHandler(self.overflowResolver, 0, status);
    if (status.isFatal()) {
        destroyPlatformObject(self.overflowResolver);
        return false;
    }

    tStatusPushMemoryManager* const statusPush = chip.getStatusPushManager(0, status);
    tStreamCircuitRegMap* const streamCircuit = chip.getStreamCircuit(0, status);
    iKDX3_DMAChannel* const channel = chip.getDMAChannel(0, status);
    self.hwtspController = build<tQuentaAI_HWTSPControllerPrimitive>(
        status, where.source, line, statusPush, streamCircuit, channel, firstBridgeSize,
        std::uint32_t{secondBridgeSize}, self.timingController, self.timingController, &self.hwtspErrorResolver,
        bus->quenta, &chip.getDMAConfiguration(), status);
    return status.isNotFatal();
}

// Everything after the front end: single-point controller, the overflow resolver (taken from the
// proxy first, on a status that is dropped), notifier, timing controller, FIFO, translator.
template <typename tSubsystem> void releaseQuentaFamily(tSubsystem& self) {
    using nQXKDX3100::destroyPlatformObject;
    destroyPlatformObject(self.hwtspController);
    if (self.interruptProxy != nullptr && self.overflowResolver != nullptr) {
        nQXHLOG100::tStatus2 local;
        self.interruptProxy->removeIOHandler(self.overflowResolver, local);
    }
    destroyPlatformObject(self.overflowResolver);
    destroyInputChain(self.timingController, self.notifier, self.fifo, self.translator);
}

}  // namespace nQXVEXOP100::nAISubsystemParts
