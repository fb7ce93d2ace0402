// The family driver's analog-input group: front end, timing controller, single-point controller,
// stream and transfer window.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

namespace nQXVEXOR100 {

// Fills one pool per analog-input resource, then the stream and the transfer window, for
// registerAIPools to enter. A board without the AI subsystem still gets its pools, holding null
// primitives. An incoming error or an FPGA time-out leaves the members untouched.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::createAIPools(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || fpgaTimedOut()) return;
    // Tested before anything is built, because the window offset at the end dereferences the
    // layout.
    if (layout() == nullptr) {
        report(status, nQXQuarl000::nStatusCode::kMissingObject, tTraits::kLines.aiLayout);
        return;
    }
    auto* const ai = device_->aiSubsystem;
    nQXVEXOP100::tBaseAIScanningFrontEndPrimitive* frontEnd = nullptr;
    nQXVEXOP100::iInputTimingControllerPrimitive* timing = nullptr;
    nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive* hwtsp = nullptr;
    void* notifier = nullptr;
    if (ai != nullptr) {
        frontEnd = ai->frontEnd;
        timing = ai->timingController;
        // The notifier comes from the timing controller; without one it stays null and the stream
        // is made with null.
        if (timing != nullptr) notifier = ai->timingController->getHardwareEventNotifier();
        // Decided at compile time: a row without kInputHWTSP drops this branch and builds no such
        // pool.
        if constexpr (tTraits::kInputHWTSP) hwtsp = ai->hwtspController;
    }
    aiFrontEndPool_ = make<tSingularResourcePool<nQXVEXOP100::tBaseAIScanningFrontEndPrimitive*>>(status, frontEnd);
    aiTimingPool_ = make<tSingularResourcePool<nQXVEXOP100::iInputTimingControllerPrimitive*>>(status, timing);
    if constexpr (tTraits::kInputHWTSP)
        aiHWTSPPool_ = make<tSingularResourcePool<nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive*>>(status, hwtsp);
    // The configuration must be set before makeStream, which takes it on the next step.
    aiStreamConfig_ =
        streamConfig(nStreamChannel::kAnalogInput, nStreamChannel::kAnalogInput, device_->secondBridgeSize, 1, 0);
    aiStream_ = makeStream(nStreamChannel::kAnalogInput, aiStreamConfig_, notifier,
                           tTraits::aiStreamCircuit(*device_), status);
    aiWindow_ =
        createMappedIOResource(windowRecord(kAITransferWindow), tTraits::aiWindowOffset(*layout()), 0, 1, status);
}

template <class tTraits> void tDrevokFamilyDriver<tTraits>::registerAIPools(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || fpgaTimedOut()) return;
    // One identifier serves all entries below; the resource name and index given to each enter
    // tell them apart.
    nQXVEN100::tGeneralIdentifier identifier = identifierFor(nDriverResourceNames::kAIScanningFrontEnd, status);
    enter(identifier, nDriverResourceNames::kAIScanningFrontEnd, 0, aiFrontEndPool_, status);
    enter(identifier, nDriverResourceNames::kAITimingController, 0, aiTimingPool_, status);
    enter(identifier, nQXKDX3R100::nResourceNames::kKernelTransferResource, nStreamChannel::kAnalogInput, aiStream_,
          status);
    if constexpr (tTraits::kInputHWTSP) enter(identifier, nDriverResourceNames::kInputHWTSP, 0, aiHWTSPPool_, status);
    enter(identifier, nQXKDX3R100::nResourceNames::kTransferMappedIO, nStreamChannel::kAnalogInput, aiWindow_,
          status);
}

// Tears down in the reverse order of createAIPools. The status is not tested first, so a group
// whose build failed halfway is still released.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::destroyAIPools(nQXHLOG100::tStatus2& status) {
    releaseWindow(aiWindow_, status);
    releaseStream(aiStream_, status);
    destroy(aiHWTSPPool_);
    destroy(aiTimingPool_);
    destroy(aiFrontEndPool_);
}

}  // namespace nQXVEXOR100
