/*
 * Builds the correlated digital input chain and then the output chain of a board, keeps the
 * resulting objects and hands them out through plain getters. Each chain goes from translator to
 * FIFO to timing controller to single-point controller, because the later objects take pointers to
 * the earlier ones. The constructor stops at the first fatal status it tests, which leaves the
 * members not yet built null, so callers must expect null from the getters. The destructor takes
 * the objects down from the output side back to the input side.
 */
#include "source/qxkavp/kdx3/cdio/tKDX3CDIOSubsystem.h"

#include "source/qxkavp/kdx3/ai/aiSubsystemParts.h"

namespace nQXVEXOP100 {
namespace {

using nQXQuarl000::nStatusCode::kOutOfMemory;
using namespace nAISubsystemParts;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/cdio/tKDX3CDIOSubsystem");
constexpr std::uint32_t kSubsystemLine = 30;
constexpr std::uint32_t kMissingLine = 52;
constexpr std::uint32_t kObjectLine = 61;
constexpr std::uint32_t kObserversLine = 120;
constexpr std::uint32_t kNotSupportedLine = 158;

// Status-push group, stream circuit and DMA channel of the DI block's single-point samples.
constexpr std::uint32_t kDIStatusPushGroup = 6;
constexpr std::uint8_t kDIStreamCircuit = 5;
constexpr std::uint32_t kDIDMAChannel = 5;

}  // namespace

// Being noexcept, this may return null on failure, and the new-expression then skips the
// constructor and yields null itself.
void* tKDX3CDIOSubsystem::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocate(size, status, kSource, kSubsystemLine);
}

void tKDX3CDIOSubsystem::operator delete(void* memory) noexcept { _memDelete(memory); }

tKDX3CDIOSubsystem::tKDX3CDIOSubsystem(const nQXVEXORLP100::tDeviceCaps* catalog, nQXKDX3100::tDrevokKDX3Bus* bus,
                                       std::uint32_t firstBridgeSize, std::uint32_t secondBridgeSize,
                                       nQXKDX3100::tKDX3DIInterruptDispatcher* diDispatcher,
                                       nQXKDX3100::tKDX3OutTimerInterruptDispatcher* doDispatcher,
                                       nQXKDX3R100::tPLLPrimitive* pll, tStatus2& status)
    : diTranslator(nullptr), cdiFIFO(nullptr), inputTiming(nullptr), inputNotifier(nullptr),
      diHWTSPController(nullptr), diHWTSPErrorResolver(), doTranslator(nullptr), cdoFIFO(nullptr), cdoTiming(nullptr),
      watchdogObservers(), doHWTSPController(nullptr), writeRedirector(nullptr) {
    // A refusal here leaves every pointer member null and the observer list empty.
    if (!mayBuild(catalog, bus, kSource, kMissingLine, status)) return;
    // Steps 1 to 6: the DI side. Each step runs only on a clean status; build() deletes an object
    // whose constructor failed and leaves its member null.
    nQXKDX3100::tKDX3DIHelper* const diHelper = bus->getDIHelper(0, status);
    diTranslator = build<tKDX3DITranslator>(status, kSource, kObjectLine, diDispatcher, diHelper, status);
    // The address of a member is taken only from a helper that exists; otherwise a null helper
    // would turn into a small non-null pointer that later null checks would miss.
    nQXKDX3100::tKDX3InTimerHelper* const inTimer = diHelper != nullptr ? &diHelper->inTimer : nullptr;
    cdiFIFO =
        build<tKDX3InputFIFOPrimitive>(status, kSource, kObjectLine, inTimer, diTranslator, diDispatcher, status);
    inputTiming = build<tKDX3InputTimingControllerPrimitive>(status, kSource, kObjectLine, nullptr, inTimer,
                                                             diTranslator, diDispatcher, cdiFIFO, pll, status);
    inputNotifier = build<tInputHardwareEventNotifier>(status, kSource, kObjectLine, inputTiming, catalog, status);
    // inputTiming may be null after a failed step, so the status must be tested before it is
    // dereferenced.
    if (status.isFatal()) return;
    // The notifier needs the timing controller in its constructor, so the link back can only be
    // set once both exist. getInputEventNotifier() reads the notifier through this link.
    inputTiming->setHardwareEventNotifier(inputNotifier, status);
    if (status.isFatal()) return;

    // This manager serves both directions: the DI single-point controller takes it here and the DO
    // one further down.
    nQXKDX3100::tStatusPushMemoryManager* const statusPush = bus->getStatusPushManager(0, status);
    // The controller receives the address of a member of this subsystem, so it must not outlive
    // the subsystem; the destructor body deletes it while that member still exists.
    diHWTSPController = buildHWTSPController<tKDX3InputHWTSPControllerPrimitive>(
        bus, statusPush, kDIStatusPushGroup, kDIStreamCircuit, kDIDMAChannel, firstBridgeSize, secondBridgeSize,
        inputTiming, &diHWTSPErrorResolver, kSource, kObjectLine, status);
    if (status.isFatal()) return;

    // Steps 7 to 13: the DO side.
    nQXKDX3100::tKDX3DOHelper* const doHelper = bus->getDOHelper(0, status);
    doTranslator = build<tKDX3DOTranslator>(status, kSource, kObjectLine, doHelper);
    nQXKDX3100::tKDX3OutTimerHelper* const outTimer = doHelper != nullptr ? &doHelper->outTimer : nullptr;
    cdoFIFO =
        build<tKDX3CDO_FIFOPrimitive>(status, kSource, kObjectLine, outTimer, doTranslator, doDispatcher, status);
    nQXKDX3100::tBusInterface* const busInterface = bus->getBusInterface(0, status);
    // Takes the FIFO and translator built just before, so both must stay alive as long as this
    // controller does.
    cdoTiming =
        build<tKDX3CDOTimingControllerPrimitive>(status, kSource, kObjectLine, catalog, outTimer, doTranslator,
                                                 cdoFIFO, bus->getDeviceGUID(), busInterface, pll, status);
    // From here on cdoTiming is dereferenced and entered in the observer list, so it must exist.
    if (status.isFatal()) return;

    // Makes room for one entry at position 0. The vector flags a failed allocation instead of
    // throwing, so the flag must be read before data()[0] is written.
    watchdogObservers._insert(0, 1);
    if (watchdogObservers.allocationFailed()) {
        kSource.report(status, kOutOfMemory, kObserversLine);
        return;
    }
    // The cast selects the observer base of the controller, whose address can differ from that of
    // the whole object.
    watchdogObservers.data()[0] = static_cast<iKDX3WatchdogObserver*>(cdoTiming);

    // Runs only after the controller is in the observer list; a failure here ends construction
    // without the single-point controller and the redirector.
    cdoTiming->initialize(doDispatcher, status);
    if (status.isFatal()) return;

    nQXKDX3100::tDO* const doMap = bus->getDO(0, status);
    // The timer is read through outTimer only when the DO helper was found; a null is passed on
    // otherwise.
    doHWTSPController = build<tKDX3DO_HWTSPControllerPrimitive>(status, kSource, kObjectLine, cdoTiming,
                                                                outTimer != nullptr ? outTimer->timer : nullptr,
                                                                doMap, statusPush, status);
    writeRedirector = build<tKDX3ImmedDigWriteRedirector>(status, kSource, kObjectLine, cdoTiming);
}

// Users go before what they use: the redirector and single-point controller before the timing
// controller they point to, and that one before its FIFO and translator. Keep this order when
// adding a member. After an early return in the constructor some of these pointers are still null.
tKDX3CDIOSubsystem::~tKDX3CDIOSubsystem() {
    nQXKDX3100::destroyPlatformObject(writeRedirector);
    nQXKDX3100::destroyPlatformObject(doHWTSPController);
    nQXKDX3100::destroyPlatformObject(cdoTiming);
    if (watchdogObservers.size() != 0) watchdogObservers._erase(0, watchdogObservers.size());
    nQXKDX3100::destroyPlatformObject(cdoFIFO);
    nQXKDX3100::destroyPlatformObject(doTranslator);
    nQXKDX3100::destroyPlatformObject(diHWTSPController);
    // The input objects are handed over together, after the single-point controller that was built
    // on inputTiming is gone.
    destroyInputChain(inputTiming, inputNotifier, cdiFIFO, diTranslator);
}

tKDX3CDOTimingControllerPrimitive* tKDX3CDIOSubsystem::getOutputTiming(tStatus2&) { return cdoTiming; }

tKDX3InputTimingControllerPrimitive* tKDX3CDIOSubsystem::getInputTiming(tStatus2&) { return inputTiming; }

// Answers the notifier linked to the timing controller rather than the inputNotifier member, so it
// is null while there is no timing controller.
iErrorHandlingHardwareEventNotifier* tKDX3CDIOSubsystem::getInputEventNotifier(tStatus2&) {
    return inputTiming != nullptr ? inputTiming->getHardwareEventNotifier() : nullptr;
}

tOutputHardwareEventNotifier* tKDX3CDIOSubsystem::getOutputEventNotifier(tStatus2&) {
    return cdoTiming != nullptr ? cdoTiming->getHardwareEventNotifier() : nullptr;
}

tKDX3CDO_FIFOPrimitive* tKDX3CDIOSubsystem::getCDO_FIFO(tStatus2&) { return cdoFIFO; }

tKDX3InputFIFOPrimitive* tKDX3CDIOSubsystem::getCDI_FIFO(tStatus2&) { return cdiFIFO; }

tKDX3DO_HWTSPControllerPrimitive* tKDX3CDIOSubsystem::getCDOHWTSPController(tStatus2&) { return doHWTSPController; }

tKDX3InputHWTSPControllerPrimitive* tKDX3CDIOSubsystem::getCDIHWTSPController(tStatus2&) { return diHWTSPController; }

tKDX3ImmedDigWriteRedirector* tKDX3CDIOSubsystem::getImmedDigWriteRedirector(tStatus2&) { return writeRedirector; }

// The pointer is ignored and the call reports kActionNotSupported; the redirector gets only the
// timing controller, at construction.
void tKDX3CDIOSubsystem::setImmedDigPointer(nQXHEJ100::iImmedDigPrim*, tStatus2& status) {
    kSource.report(status, nQXQuarl000::nStatusCode::kActionNotSupported, kNotSupportedLine);
}

}  // namespace nQXVEXOP100
