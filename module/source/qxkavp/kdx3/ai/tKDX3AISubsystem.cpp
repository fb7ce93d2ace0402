/*
 * Builds the analog-input chain in dependency order, each object receiving pointers to those built
 * before it, and tears it down from the users back to the used. One status runs through the whole
 * construction, and the checks stand where a pointer is about to be dereferenced. The front end
 * comes last, because it is created by name and initialized in a separate step.
 */
#include "source/qxkavp/kdx3/ai/tKDX3AISubsystem.h"

#include "broker/objectHelpers.h"
#include "source/qxkavp/kdx3/ai/aiSubsystemParts.h"

namespace nQXVEXOP100 {
namespace {

using nQXHLOG100::tStatus2;
using namespace nAISubsystemParts;

constexpr std::uint32_t kMissingLine = 52;
constexpr std::uint32_t kObjectLine = 61;
constexpr std::uint32_t kFrontEndLine = 118;

}  // namespace

tKDX3AISubsystem::tKDX3AISubsystem(const nQXVEXORLP100::tDeviceCaps* catalog, nQXKDX3100::tDrevokKDX3Bus* bus,
                                   std::uint32_t firstBridgeSize, std::uint16_t secondBridgeSize,
                                   nQXKDX3100::tKDX3AIInterruptDispatcher* dispatcher,
                                   nQXKDX3R100::tPLLPrimitive* pll, tStatus2& status)
    : translator(nullptr), fifo(nullptr), timingController(nullptr), notifier(nullptr), hwtspController(nullptr),
      hwtspErrorResolver(), frontEnd(nullptr) {
    if (!mayBuild(catalog, bus, kSource, kMissingLine, status)) return;
    nQXKDX3100::tKDX3AIHelper* const aiProgrammer = bus->getAIHelper(0, status);
    // The helper is dereferenced below for its inTimer member, so nothing may be built without it.
    if (status.isFatal()) return;

    translator = build<tKDX3AITranslator>(status, kSource, kObjectLine, dispatcher, aiProgrammer);
    fifo = build<tKDX3InputFIFOPrimitive>(status, kSource, kObjectLine, &aiProgrammer->inTimer, translator,
                                          dispatcher, status);
    nQXKDX3100::tBrdServices* const brdServices = bus->getBrdServices(0, status);
    timingController = build<tKDX3InputTimingControllerPrimitive>(
        status, kSource, kObjectLine, brdServices, &aiProgrammer->inTimer, translator, dispatcher, fifo, pll, status);
    notifier = build<tInputHardwareEventNotifier>(status, kSource, kObjectLine, timingController, catalog, status);
    // One test covers the four builds above: past it, timingController and notifier both exist and
    // can be wired together.
    if (status.isFatal()) return;
    timingController->setHardwareEventNotifier(notifier, status);

    nQXKDX3100::tStatusPushMemoryManager* const statusPush = bus->getStatusPushManager(0, status);
    hwtspController = buildHWTSPController<tKDX3InputHWTSPControllerPrimitive>(
        bus, statusPush, 0, 0, 0, firstBridgeSize, secondBridgeSize, timingController, &hwtspErrorResolver, kSource,
        kObjectLine, status);
    if (status.isFatal()) return;

    const nQXVEXORLP100::tAICaps* const caps = catalog->analogInput;
    std::int32_t code = 0;
    // Without an analog-input record the class name passed is null. The initialize call
    // dereferences caps, so it relies on that case ending in a negative code here.
    frontEnd = nQXVUX100::createObject<tZenkAIScanningFrontEndPrimitive>(
        caps != nullptr ? caps->frontEndClassName() : nullptr, code);
    if (code < 0) {
        kSource.report(status, code, kFrontEndLine);
        return;
    }
    frontEnd->initialize(caps->frontEndCaps(), bus, status);
    // The destructor passes this member to deleteFrontEnd again, so it must be null after a failed
    // initialization.
    if (status.isFatal()) deleteFrontEnd(frontEnd);
}

// The single-point controller goes before the timing controller it was given. The error resolver
// it also points to is a plain member, destroyed only after this body has finished.
tKDX3AISubsystem::~tKDX3AISubsystem() {
    deleteFrontEnd(frontEnd);
    nQXKDX3100::destroyPlatformObject(hwtspController);
    destroyInputChain(timingController, notifier, fifo, translator);
}

}  // namespace nQXVEXOP100
