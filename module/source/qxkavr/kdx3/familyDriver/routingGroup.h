// The family driver's routing: the board's routables, the row's registrar and the route registration.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

namespace nQXVEXOR100 {

template <class tTraits> void tDrevokFamilyDriver<tTraits>::registerRoutes(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    const nQXVEXORLP100::tDeviceCaps* const row = getCaps();
    const nQXVEXORLP100::tAICaps* const ai = row->analogInput;
    nRouteRegistration::tRegistration registration{};
    registration.driverFile = tTraits::kSource.getPath();
    registration.noBoardLine = tTraits::kRoutableSource->noBoardLine;
    registration.reservesDUNQLine0 = row->routing != nullptr && row->routing->reservesDUNQLine0;
    registration.fpgaTimedOut = fpgaTimedOut();
    registration.hasBoardDevice = device_ != nullptr;
    registration.busKind = row->busKind();
    registration.device = &getIdentity();
    registration.deviceTreeNode = getDeviceNode();
    registration.bus = chip();
    registration.pll = nullptr;  // the PLL primitive is no routable here
    registration.registrar = getRoutingRegistrar();
    registration.conditions.hasAOCaps = row->analogOutput != nullptr;
    registration.conditions.hasAnalogTriggerCaps = ai != nullptr && ai->analogTrigger != nullptr;
    registration.conditions.apfi0 = isAnalogTriggerSourceTerminal("APFI0") || isAOReferenceTerminal("APFI0");
    registration.conditions.apfi1 = isAnalogTriggerSourceTerminal("APFI1") || isAOReferenceTerminal("APFI1");
    registration.routables = &routables_;
    nRouteRegistration::registerRoutes(registration, status);
}

// The routables over the board's engines and blocks; the triggers routable becomes the static
// digital subsystem's one PFI watchdog observer.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::createRoutables(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    const nQXVEXORLP100::tDeviceCaps* const row = getCaps();
    auto* const ai = device_->aiSubsystem;
    auto* const ao = device_->aoTyped;
    auto* const cdio = device_->cdioSubsystem;
    tRoutableSources sources{};
    sources.source = tTraits::kRoutableSource;
    sources.fpgaTimedOut = fpgaTimedOut();
    if (sources.fpgaTimedOut) return;
    sources.bus = chip();
    sources.device = &getIdentity();
    sources.aiRouting = ai != nullptr ? ai->timingController : nullptr;
    sources.hasAOCaps = row->analogOutput != nullptr;
    sources.aoTiming = sources.hasAOCaps && ao != nullptr ? ao->getTimingController() : nullptr;
    sources.hasCDIOCaps = row->correlatedDigitalIO != nullptr && cdio != nullptr;
    if (sources.hasCDIOCaps) {
        sources.diRouting = cdio->getInputTiming(status);
        sources.doTiming = cdio->getOutputTiming(status);
    }
    sources.staticDigital = device_->dioSubsystem;
    sources.counterCount = counterCount_;
    routables_.create(sources, status);
}

// The registrar the row's routing record names, through the broker. A class it cannot create, or
// an instance that is no registrar: -89000 (no location); a registrar it had no memory for: -50352.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::createRegistrar(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || getRoutingRegistrar() != nullptr) return;
    const nQXVEXORLP100::tRoutingCaps* const routing = getCaps()->routing;
    std::int32_t code = 0;
    iVexorRoutableRegistrar* const registrar = nQXVUX100::createObject<iVexorRoutableRegistrar>(
        routing != nullptr && routing->registrarClassName != nullptr ? routing->registrarClassName : "", code);
    if (registrar == nullptr)
        status.setCode(code == nQXQuarl000::nStatusCode::kOutOfMemory ? nQXQuarl000::nStatusCode::kOutOfMemory
                                                                      : nQXQuarl000::nStatusCode::kCastFailed,
                       "", "", 0);
    setRoutingRegistrar(registrar);
}

}  // namespace nQXVEXOR100
