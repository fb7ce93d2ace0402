/*
 * Builds the analog-input objects of a board in dependency order and takes them down again. The
 * constructor passes earlier objects into later ones: translator and FIFO into the timing
 * controller, that into the notifier, and the notifier into the overflow resolver. A failure stops
 * the chain and leaves a partly built subsystem, which the destructor can handle because unbuilt
 * members are null.
 */
#include "source/qxkavp/kdx3/ai/tSolvanderAISubsystem.h"

#include "source/qxkavp/kdx3/ai/aiSubsystemParts.h"

namespace nQXVEXOP100 {
namespace {

using nQXHLOG100::tStatus2;
using nQXQuarl000::nStatusCode::kMissingObject;
using namespace nAISubsystemParts;

constexpr std::uint32_t kMissingLine = 55;
constexpr std::uint32_t kObjectLine = 63;
constexpr std::uint32_t kNoProxyLine = 88;

}  // namespace

tSolvanderAISubsystem::tSolvanderAISubsystem(const nQXVEXORLP100::tDeviceCaps* catalog, tDrevokSolvanderBus* bus,
                                             nQXKDX3100::tKDX3AIInterruptDispatcher* dispatcher,
                                             nQXKDX3100::tDrevokInterruptProxy* interruptProxy,
                                             std::uint32_t statusPushOffset, nQXKDX3R100::tPLLPrimitive* pll,
                                             std::uint32_t simulated, tStatus2& status)
    : translator(nullptr), fifo(nullptr), timingController(nullptr), notifier(nullptr),
      interruptProxy(interruptProxy), overflowResolver(nullptr), frontEnd(nullptr), simulated(simulated) {
    if (!mayBuild(catalog, bus, kSource, kMissingLine, status)) return;
    // Fetched before the first build, so a bus without this block leaves the members null.
    nQXKDX3100::tKDX3AIHelper* const aiProgrammer = bus->bus.getAIHelper(0, status);
    if (status.isFatal()) return;

    translator = build<tKDX3AITranslator>(status, kSource, kObjectLine, dispatcher, aiProgrammer);
    fifo = build<tSolvanderAI_FIFOPrimitive>(status, kSource, kObjectLine, bus, status);
    timingController = build<tSolvanderAITimingControllerPrimitive>(status, kSource, kObjectLine, bus, translator,
                                                                    dispatcher, fifo, pll, status);
    notifier = build<tInputHardwareEventNotifier>(status, kSource, kObjectLine, timingController, catalog, status);
    if (status.isFatal()) return;
    // The notifier needs the timing controller at construction, so the link back can only be made
    // afterwards.
    timingController->setHardwareEventNotifier(notifier, status);
    if (status.isFatal()) return;

    if (interruptProxy == nullptr) {
        kSource.report(status, kMissingObject, kNoProxyLine);
        return;
    }
    overflowResolver =
        build<tSolvanderAI_FIFOOverflowIntResolver>(status, kSource, kObjectLine, notifier, bus->fpgaMap, status);
    if (status.isFatal()) return;
    interruptProxy->addStatusPushHandler(overflowResolver, statusPushOffset, kPushedStatusSize, status);
    if (status.isFatal()) {
        // The destructor unregisters whatever resolver the member still holds, so one that was
        // never registered must not stay there.
        nQXKDX3100::destroyPlatformObject(overflowResolver);
        return;
    }

    frontEnd = build<tSolvanderAIScanningFrontEndPrimitive>(status, kSource, kObjectLine, catalog, bus->fpgaMap,
                                                            simulated, status);
}

tSolvanderAISubsystem::~tSolvanderAISubsystem() {
    if (interruptProxy != nullptr && overflowResolver != nullptr) {
        tStatus2 local;
        // Comes before the resolver is destroyed, since the proxy would otherwise keep a handler
        // that no longer exists.
        interruptProxy->removeStatusPushHandler(overflowResolver, local);
    }
    deleteFrontEnd(frontEnd);
    // The resolver was built on the notifier, so it goes before the input chain that contains it.
    nQXKDX3100::destroyPlatformObject(overflowResolver);
    destroyInputChain(timingController, notifier, fifo, translator);
}

}  // namespace nQXVEXOP100
