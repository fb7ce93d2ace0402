// The family driver's DI and trigger resources and its digital group: write redirector, change
// detection, masked port and PFI pools, latched lines, power-up states, the accessory's pools and
// reservers, watchdog, and the correlated input and output.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

namespace nQXVEXOR100 {

// Builds, publishes and tears down the driver's digital resources in matching create, register and
// destroy steps that share the driver's members. The create steps take primitives from the chip or
// from the device's static and correlated digital subsystems and wrap them in resources and pools,
// many of which count in the driver's one reservation counter. The register steps then enter those
// members under a name and a number, so they must run after creation. The main create and register
// steps do nothing on a fatal status or once the FPGA has timed out, while the destroy steps test
// neither, so a partly built group can still be taken down.
template <class tTraits>
void tDrevokFamilyDriver<tTraits>::createDIAndTriggerResources(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || fpgaTimedOut()) return;
    nQXKDX3100::tTriggers* const triggers = chip()->getTriggers(0, status);
    nQXKDX3100::tDI* const di = chip()->getDI(0, status);
    // Both chip blocks are fetched before this one test, so an error from either leaves both
    // resource members untouched.
    if (status.isFatal()) return;
    nQXKDX3R100::tDigitalInputResourceParameter input;
    input.reservationCounter = getReservationCounter();
    input.digitalInput = di;
    digitalInput_ = nQXKDX3R100::makeDigitalInputResource(input, status);
    nQXKDX3R100::tTriggerResourceParameter trigger;
    trigger.reservationCounter = getReservationCounter();
    trigger.triggers = triggers;
    trigger_ = nQXKDX3R100::makeTriggerResource(trigger, status);
}

// Both resources are entered under the single identifier derived from the digital input resource's
// name; the resource name passed to enter tells them apart, as both use number 0.
template <class tTraits>
void tDrevokFamilyDriver<tTraits>::registerDIAndTriggerResources(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || fpgaTimedOut()) return;
    nQXVEN100::tGeneralIdentifier identifier =
        identifierFor(nQXKDX3R100::nResourceNames::kDigitalInputResource, status);
    enter(identifier, nQXKDX3R100::nResourceNames::kDigitalInputResource, 0, digitalInput_, status);
    enter(identifier, nQXKDX3R100::nResourceNames::kTriggerResource, 0, trigger_, status);
}

// The releases run on a fresh status, so an error already held in the caller's status is not
// visible to them; their outcome is merged at the end. The trigger resource, made last, goes
// first, and both members are null afterwards whatever the releases report.
template <class tTraits>
void tDrevokFamilyDriver<tTraits>::destroyDIAndTriggerResources(nQXHLOG100::tStatus2& status) {
    nQXHLOG100::tStatus2 local;
    nQXKDX3R100::releaseTriggerResource(trigger_, local);
    nQXKDX3R100::releaseDigitalInputResource(digitalInput_, local);
    trigger_ = nullptr;
    digitalInput_ = nullptr;
    status.assign(local);
}

// Fills the pool members in dependency order: what a pool wraps is made before the pool. A missing
// static or correlated subsystem skips its part and leaves those members as they were, which
// registerDigitalPools relies on when it tests pointers. After an error the objects already stored
// in members stay there for destroyDigitalPools.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::createDigitalPools(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || fpgaTimedOut()) return;
    // The layout is needed only for the register windows at the very end, but it is tested first,
    // so a missing layout is reported before any pool exists.
    if (layout() == nullptr) {
        report(status, nQXQuarl000::nStatusCode::kMissingObject, tTraits::kLines.digitalLayout);
        return;
    }
    auto* const dio = device_->dioSubsystem;
    auto* const cdio = device_->cdioSubsystem;
    if (getCaps()->correlatedDigitalIO != nullptr) {
        // The redirector needs both subsystems. With one of them missing the pool is still made,
        // around a null redirector, because registration enters this pool on the capability alone.
        nQXVEXOP100::iImmedDigWriteRedirector* redirector = nullptr;
        if (dio != nullptr && cdio != nullptr) redirector = cdio->getImmedDigWriteRedirector(status);
        redirectorPool_ = make<tInfiniteResourcePool<nQXVEXOP100::iImmedDigWriteRedirector*>>(status, redirector);
    }
    changeDetectionPool_ =
        make<tSingularResourcePool<nQXVEXOP100::tKDX3ChangeDetectionPrimitive*>>(status, device_->changeDetection);
    if (dio != nullptr) {
        // Element 0 is the port's primitive and element 1 that of the PFI lines; createPowerupPool
        // relies on the same order. Each gets a masked pool and, over it, a library pool, so the
        // masked pool has to exist first.
        const auto& lines = dio->getImmedDigPrimitives();
        if (lines.size() > 0) {
            portPool_ = makeMasked<tPortPool>(lines.data()[0], portStrategy_, {0, 32, 1, 0, 0}, status);
            portLibraryPool_ = makeLibraryPool(portPool_, lines.data()[0], status);
        }
        if (lines.size() > 1) {
            pfiPool_ = makeMasked<tLinePool>(lines.data()[1], pfiStrategy_, {1, 8, 2, 1, 0}, status);
            pfiLibraryPool_ = makeLibraryPool(pfiPool_, lines.data()[1], status);
        }
        const auto& latched = dio->getLatchedDigPrimitives();
        for (std::uint32_t i = 0; i < latched.size() && status.isNotFatal(); ++i) {
            tMaskedStrategy* strategy = nullptr;
            // The strategy's values depend on the index: element 0 gets 0, 0, 0, 1, 1 and element
            // 2 gets 2, 1, 0, 1, 1.
            tLinePool* pool =
                makeMasked<tLinePool>(latched.data()[i], strategy, {i, i > 0 ? 1u : 0u, 0, 1, 1}, status);
            tLibraryPool* library = makeLibraryPool(pool, latched.data()[i], status);
            // The three objects are still held only by locals here, so an error must free them
            // before returning. The library pool refers to the masked pool and that one to the
            // strategy, hence the order.
            if (status.isFatal()) {
                destroy(library);
                destroy(pool);
                destroy(strategy);
                return;
            }
            // Each append hands one object to a list that destroyDigitalPools clears. If one
            // fails, the objects not yet offered to a list are destroyed here, the library pool
            // before the masked pool it wraps.
            if (!append(latchedStrategies_, strategy, status)) {
                destroy(library);
                destroy(pool);
                return;
            }
            if (!append(latchedPools_, pool, status)) {
                destroy(library);
                return;
            }
            if (!append(latchedLibraryPools_, library, status)) return;
        }
        // The stored power-up states are applied to the port and PFI primitives during this call,
        // not merely loaded.
        createPowerupPool(lines, status);
        // registerDigitalPools repeats this condition before it enters the accessory's pools, so
        // the two tests must stay the same.
        if (getCaps()->digitalIO != nullptr && getCaps()->digitalIO->praxFlag != 0) {
            praxHWTimingPool_ = make<nQXWOF120::tDigSingularResourcePool<nQXHEJ100::iPRAX_HWTimingController*>>(
                status, dio->getHWTimingController());
            praxSWTimingPool_ = make<nQXWOF120::tDigSingularResourcePool<nQXHEJ100::iPRAX_SWTimingController*>>(
                status, dio->getSWTimingController());
            // The digital library's pool of the accessory's lines, counting in the reservation count.
            praxImmedDigPool_ = make<nQXWOF100::tPRAXImmedDigResourcePool>(status, dio->getPRAXImmedDigPrimitive(),
                                                                           getReservationCounter());
            // The digital library's pool class, which its signal-conditioning supervisors reserve.
            praxRoutingPool_ = make<nQXWOF120::tDigSingularResourcePool<nQXHEJ100::iPRAXCommRoutingPrim*>>(
                status, dio->getCommRoutingPrimitive());
            createDigitalReservers(status);
        }
        watchdogHandlerPool_ = make<tWatchdogHandlerPool>(status, watchdogHandlerOf(*dio), nullptr);
        watchdogPool_ = make<tWatchdogPool>(status, dio->getWatchdogPrimitive(), nullptr);
    }
    // What follows belongs to the correlated subsystem alone. Registration tests the same pointer
    // before it enters these members.
    if (cdio == nullptr) return;
    cdiTimingPool_ = make<tSingularResourcePool<nQXVEXOP100::iInputTimingControllerPrimitive*>>(
        status, cdio->getInputTiming(status));
    // The input direction passes 1 as input flag, which makes streamConfig set the limit to
    // 0xFFFFFFFF. The configuration must be filled before makeStream, which passes on its address.
    cdiStreamConfig_ = streamConfig(nStreamChannel::kCorrelatedInput, nStreamChannel::kCorrelatedInput,
                                    device_->secondBridgeSize, 1, 0);
    cdiStream_ = makeStream(nStreamChannel::kCorrelatedInput, cdiStreamConfig_, cdio->getInputEventNotifier(status),
                            nullptr, status);
    cdiHWTSPPool_ = make<tSingularResourcePool<nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive*>>(
        status, cdio->getCDIHWTSPController(status));
    nQXVEXOP100::iOutputTimingControllerPrimitive* cdoTiming = cdio->getOutputTiming(status);
    cdoTimingPool_ = make<tSingularResourcePool<nQXVEXOP100::iOutputTimingControllerPrimitive*>>(status, cdoTiming);
    // The output stream takes its second transfer value from entry 1 of the bus's stream
    // parameters, or 0 when the row has no such table; the input stream uses the device's second
    // bridge size instead.
    const std::uint16_t second =
        getCaps()->bus->streamParameters != nullptr ? (*getCaps()->bus->streamParameters)[1] : 0;
    cdoStreamConfig_ =
        streamConfig(nStreamChannel::kCorrelatedOutput, nStreamChannel::kCorrelatedOutput, second, 0, 4);
    cdoStream_ = makeStream(nStreamChannel::kCorrelatedOutput, cdoStreamConfig_,
                            static_cast<void*>(cdio->getOutputEventNotifier(status)), nullptr, status);
    nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive* cdoHWTSP = cdio->getCDOHWTSPController(status);
    cdoHWTSPPool_ = make<tSingularResourcePool<nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive*>>(status, cdoHWTSP);
    // All three windows use instance 0, so the stride in their records adds nothing to the
    // address. The last argument is 0 for the input window and 1 for the two output windows.
    cdiWindow_ = createMappedIOResource(windowRecord(kCDITransferWindow), layout()->kdx3Offset, 0, 0, status);
    doWindow_ = createMappedIOResource(windowRecord(kDOWindow), layout()->kdx3Offset, 0, 1, status);
    cdoWindow_ = createMappedIOResource(windowRecord(kCDOTransferWindow), layout()->kdx3Offset, 0, 1, status);
}

// The front-connector and PFI reservers of the accessory rows, both or neither: a reserver that
// cannot be made or reports takes the other with it.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::createDigitalReservers(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tKDX3FrontConnectorDigReserver* port = make<tKDX3FrontConnectorDigReserver>(status, getIdentity(), status);
    tKDX3PFIDigReserver* pfi = make<tKDX3PFIDigReserver>(status, getIdentity(), nullptr, 16, status);
    // The pair is checked while still in locals; the members are assigned only past this point, so
    // a failure leaves them unchanged.
    if (status.isFatal()) {
        destroy(pfi);
        destroy(port);
        return;
    }
    portReserver_ = port;
    pfiReserver_ = pfi;
}

// The digital library's pool over a masked pool and its primitive: null at once on an error or
// without a masked pool; one that reports is destroyed.
template <class tTraits>
typename tDrevokFamilyDriver<tTraits>::tLibraryPool*
tDrevokFamilyDriver<tTraits>::makeLibraryPool(nQXVEN100::iLeafResourcePool* masked,
                                              nQXHEJ100::iImmedDigPrim* primitive, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || masked == nullptr) return nullptr;
    // The first status belongs to make, the second is an argument of the pool itself, so an error
    // from either is caught by the test below.
    tLibraryPool* pool = make<tLibraryPool>(status, masked, primitive, status, 0u);
    if (status.isFatal()) destroy(pool);
    return pool;
}

// The power-up primitive over the board's calibration storage and its pool, which counts in the
// reservation count; then the stored states become the lines' state: the port takes the first
// record, the PFI lines the second (PFI 0-7) and third (PFI 8-15). A state enables the lines that
// drive its value; every other line stays an input, so erased storage leaves all lines inputs.
template <class tTraits>
void tDrevokFamilyDriver<tTraits>::createPowerupPool(const nQXVEXOP100::iKDX3DIOSubsystem::tDigPrimitives& lines,
                                                     nQXHLOG100::tStatus2& status) {
    const nQXVEXORLP100::tDIOCaps* const dioCaps = getCaps()->digitalIO;
    // A row without digital capabilities is looked up as kind 0. A count of 0 means no power-up
    // support: no primitive or pool is made, and registration skips the null pool.
    const std::int32_t count = powerupStateCount(dioCaps != nullptr ? dioCaps->powerUpKind : 0);
    if (status.isFatal() || count == 0) return;
    auto* const cal = device_->calSubsystem;
    // Without a calibration subsystem the primitive is still made, with null storage.
    powerupPrimitive_ =
        make<tZenkProgPowerupPrimitive>(status, cal != nullptr ? cal->getEEPROM() : nullptr, getCaps(), count);
    powerupPool_ = make<tPowerupPool>(status, getReservationCounter(), powerupPrimitive_, getReservationCounter());
    // On this and the next early return the primitive and pool stay in their members for
    // destroyDigitalPools, and no line state is applied.
    if (status.isFatal()) return;
    std::uint32_t read = 0;
    const nQXGYB000::tProgPowerupState* const states = powerupPrimitive_->readPowerupStates(&read, status);
    if (status.isFatal() || states == nullptr) return;
    nQXVEXOP100::tLineStateRecord records[tZenkProgPowerupPrimitive::kMaxStates];
    for (std::uint32_t i = 0; i < tZenkProgPowerupPrimitive::kMaxStates; ++i) {
        // The enable mask is inverted to give the lines that remain inputs. The port keeps all 32
        // bits, the PFI records only their 8 lines: a PFI mask of 0x0F gives 0xF0, and a mask of 0
        // gives 0xFF, or 0xFFFFFFFF for the port.
        const std::uint32_t inputs = i == 0 ? ~states[i].enableMask : ~states[i].enableMask & 0xFFu;
        records[i] = {states[i].present, inputs, states[i].value};
    }
    if (lines.size() > 0) lines.data()[0]->applyLineStates(&records[0], true, status);
    // The pointer is to the second record of the array, with the third directly behind it, so the
    // two PFI records must stay adjacent and in this order.
    if (lines.size() > 1) lines.data()[1]->applyLineStates(&records[1], true, status);
}

// The masked strategy with the five values and the masked pool over primitive with it, counting in
// the driver's reservation count. A strategy that reports is destroyed and nothing is kept.
template <class tTraits>
template <typename tPool, typename tPrimitive>
tPool* tDrevokFamilyDriver<tTraits>::makeMasked(tPrimitive* primitive, tMaskedStrategy*& strategy,
                                                tStrategyValues values, nQXHLOG100::tStatus2& status) {
    // The strategy is returned through the reference because the pool only refers to it: the
    // caller has to keep it and destroy it after the pool.
    strategy = make<tMaskedStrategy>(status, getIdentity(), values.v[0], values.v[1], values.v[2], values.v[3],
                                     values.v[4], status);
    if (status.isFatal()) {
        destroy(strategy);
        return nullptr;
    }
    // If making the pool fails, the strategy is not destroyed here; it stays with the caller
    // through the reference.
    return make<tPool>(status, primitive, strategy, getReservationCounter());
}

// A template on the subsystem's type, whose return type turns the handler into the interface
// pointer that the watchdog handler pool is made from.
template <class tTraits>
template <typename tDIO>
nQXGYB000::iWatchdogInterruptHandler* tDrevokFamilyDriver<tTraits>::watchdogHandlerOf(tDIO& dio) {
    return dio.getWatchdogHandler();
}

// Enters what createDigitalPools made, under one identifier derived from the write redirector's
// name; name and number distinguish the entries. Parts that depend on the board are guarded either
// by the condition used at creation or by a null test of the member.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::registerDigitalPools(nQXHLOG100::tStatus2& status) {
    namespace n = nDriverResourceNames;
    if (status.isFatal() || fpgaTimedOut()) return;
    nQXVEN100::tGeneralIdentifier identifier = identifierFor(n::kWriteRedirector, status);
    const bool prax = getCaps()->digitalIO != nullptr && getCaps()->digitalIO->praxFlag != 0;
    if (getCaps()->correlatedDigitalIO != nullptr) enter(identifier, n::kWriteRedirector, 0, redirectorPool_, status);
    enter(identifier, n::kChangeDetection, 0, changeDetectionPool_, status);
    if (portPool_ != nullptr) enter(identifier, n::kPortPrimitive, 0, portPool_, status);
    // One running number over the port's and the PFI lines' library pools.
    std::uint32_t number = 0;
    if (portLibraryPool_ != nullptr) enter(identifier, n::kImmedDigPrimName, number++, portLibraryPool_, status);
    if (pfiLibraryPool_ != nullptr) enter(identifier, n::kImmedDigPrimName, number++, pfiLibraryPool_, status);
    // The number of a latched entry is its index in the list, which follows the order of the
    // subsystem's latched primitives.
    for (std::size_t i = 0; i < latchedLibraryPools_.size(); ++i)
        enter(identifier, n::kLatchedPrimitive, static_cast<std::uint32_t>(i), latchedLibraryPools_.data()[i],
              status);
    if (prax) {
        enter(identifier, n::kHWTimingControllerName, 2, praxHWTimingPool_, status);
        enter(identifier, n::kSWTimingControllerName, 2, praxSWTimingPool_, status);
        enter(identifier, n::kImmedDigPrimName, 2, praxImmedDigPool_, status);
        enter(identifier, n::kPRAXCommRoutingPrimName, 2, praxRoutingPool_, status);
        nQXVEXOP100::iCommRoutingPrimitive* const routing =
            device_->dioSubsystem != nullptr ? device_->dioSubsystem->getCommRoutingPrimitive() : nullptr;
        // The reservers are attached only as a pair and only when a routing primitive exists. From
        // here on that primitive refers to them, so they must be detached before they are
        // destroyed.
        if (routing != nullptr && portReserver_ != nullptr && pfiReserver_ != nullptr)
            attachReservers(*routing, portReserver_, pfiReserver_, status);
    }
    if (watchdogHandlerPool_ != nullptr)
        enter(identifier, n::kWatchdogInterruptHandlerName, 0, watchdogHandlerPool_, status);
    if (watchdogPool_ != nullptr) enter(identifier, n::kWatchdogPrimName, 0, watchdogPool_, status);
    // Tested twice below, because the power-up pool is entered between the correlated pools and
    // the correlated windows whether or not the board has that subsystem.
    const bool cdio = device_->cdioSubsystem != nullptr;
    if (cdio) {
        enter(identifier, n::kCDITiming, 0, cdiTimingPool_, status);
        enter(identifier, nQXKDX3R100::nResourceNames::kKernelTransferResource, nStreamChannel::kCorrelatedInput,
              cdiStream_, status);
        enter(identifier, n::kInputHWTSP, 1, cdiHWTSPPool_, status);
        enter(identifier, n::kCDOTiming, 0, cdoTimingPool_, status);
        enter(identifier, nQXKDX3R100::nResourceNames::kKernelTransferResource, nStreamChannel::kCorrelatedOutput,
              cdoStream_, status);
        enter(identifier, n::kOutputHWTSP, 1, cdoHWTSPPool_, status);
    }
    if (powerupPool_ != nullptr) enter(identifier, nQXGYB000::kProgPowerupPrimName, 0, powerupPool_, status);
    if (!cdio) return;
    enter(identifier, nQXKDX3R100::nResourceNames::kTransferMappedIO, nStreamChannel::kCorrelatedInput, cdiWindow_,
          status);
    enter(identifier, n::kDOMappedIO, 0, doWindow_, status);
    enter(identifier, nQXKDX3R100::nResourceNames::kTransferMappedIO, nStreamChannel::kCorrelatedOutput, cdoWindow_,
          status);
}

// Goes roughly backwards through creation so that users go before what they use: windows and
// streams first, then pools, each library pool before its masked pool and that before its
// strategy. Changing the order within such a group would leave a live object referring to a
// destroyed one.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::destroyDigitalPools(nQXHLOG100::tStatus2& status) {
    releaseWindow(cdoWindow_, status);
    releaseWindow(doWindow_, status);
    releaseWindow(cdiWindow_, status);
    destroy(cdoHWTSPPool_);
    releaseStream(cdoStream_, status);
    destroy(cdoTimingPool_);
    destroy(cdiHWTSPPool_);
    releaseStream(cdiStream_, status);
    destroy(cdiTimingPool_);
    destroy(watchdogPool_);
    destroy(watchdogHandlerPool_);
    // The reservers go before the accessory's routing pool, and are detached from the routing
    // primitive on the way.
    destroyDigitalReservers();
    destroy(praxRoutingPool_);
    destroy(praxImmedDigPool_);
    destroy(praxSWTimingPool_);
    destroy(praxHWTimingPool_);
    // The pool was made over the primitive, so it has to go first.
    destroy(powerupPool_);
    destroy(powerupPrimitive_);
    // The three lists depend on each other like single pools do: library pools wrap masked pools,
    // which use the strategies.
    clearList(latchedLibraryPools_);
    clearList(latchedPools_);
    clearList(latchedStrategies_);
    destroy(pfiLibraryPool_);
    destroy(pfiPool_);
    destroy(pfiStrategy_);
    destroy(portLibraryPool_);
    destroy(portPool_);
    destroy(portStrategy_);
    destroy(changeDetectionPool_);
    destroy(redirectorPool_);
}

// The reservers, taken back from the routing primitive first should no unregister have run.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::destroyDigitalReservers() {
    if (portReserver_ == nullptr && pfiReserver_ == nullptr) return;
    // The device or its static subsystem may be absent at teardown; then there is no routing
    // primitive to detach from, and the reservers are simply destroyed.
    if (device_ != nullptr && device_->dioSubsystem != nullptr) {
        nQXVEXOP100::iCommRoutingPrimitive* const routing = device_->dioSubsystem->getCommRoutingPrimitive();
        // This method has no status to report to, so whatever detaching reports is discarded and
        // destruction goes on.
        nQXHLOG100::tStatus2 dropped;
        if (routing != nullptr) detachReservers(*routing, dropped);
    }
    destroy(pfiReserver_);
    destroy(portReserver_);
}

}  // namespace nQXVEXOR100
