// Steps the input and output hardware-timed single-point primitives share: making and ending their
// wait event and chip-level controller, the controller check every operation starts with, and the
// coupling to the timing controller's hardware-event notifier. Each primitive passes its own report
// source and line.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>
#include <qx/dub/sync.h>
#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/iHardwareEventNotifier.h>
#include <qx/kdx3r/iHardwareEventObserver.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {
namespace nHWTSPPrimitive {

// Opens the wait event into event, then allocates controllerSize bytes for the controller through
// the platform allocator. Either failure merges its code (or -50352) into the status and answers
// null; an event already open stays open for the destructor.
void* openEventAndAllocate(const iSync::tParam& eventParam, std::size_t controllerSize, iSync*& event,
                           nQXHLOG100::tStatus2& status);

// Deletes the controller, then closes the event; each is null afterwards.
template <class tController> void deleteControllerAndEvent(tController*& controller, iSync*& event) {
    if (controller != nullptr) {
        controller->~tController();
        _memDelete(controller);
        controller = nullptr;
    }
    if (event != nullptr) {
        syncClose(event, nullptr);
        event = nullptr;
    }
}

// False on an error status, and with -50004 at the primitive's line when there is no controller.
// Inline: every read starts with it.
inline bool hasController(const void* controller, const nQXQuarl000::tReportSource& source, std::uint32_t line,
                          nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return false;
    if (controller == nullptr) {
        source.report(status, nQXQuarl000::nStatusCode::kMissingObject, line);
        return false;
    }
    return true;
}

// Adds the observer to the timing controller's hardware-event notifier and keeps that notifier in
// observed when it took the observer; a missing notifier is -50004 at the primitive's line.
template <class tTimingController>
void addObserver(tTimingController* timingController, nQXKDX3R100::iHardwareEventObserver* observer,
                 nQXKDX3R100::iHardwareEventNotifier*& observed, const nQXQuarl000::tReportSource& source,
                 std::uint32_t line, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3R100::iHardwareEventNotifier* const notifier = timingController->getHardwareEventNotifier();
    if (notifier == nullptr) {
        source.report(status, nQXQuarl000::nStatusCode::kMissingObject, line);
        return;
    }
    notifier->addObserver(observer, status);
    if (!status.isFatal()) observed = notifier;
}

}  // namespace nHWTSPPrimitive
}  // namespace nQXVEXOP100
