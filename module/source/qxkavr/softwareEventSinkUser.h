// The one user a supervisor takes of its task's software event sink while it holds its primitive:
// taken at reserve when done events are wanted, given back at unreserve (or when reserve fails).
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/ven/iSoftwareEventSink.h>

namespace nQXVEXOR100::nSoftwareEventSinkUser {

// On a clean status, when wanted and there is a sink (initialize may have found none), one user is
// taken; acquired tells whether it was.
inline void acquire(nQXVEN110::iSoftwareEventSink* sink, bool wanted, bool& acquired, nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || !wanted || sink == nullptr) return;
    sink->acquire(1, status);
    acquired = status.isNotFatal();
}

// The user taken goes back, on a status of its own merged into status.
inline void release(nQXVEN110::iSoftwareEventSink* sink, bool& acquired, nQXHLOG100::tStatus2& status) {
    if (!acquired) return;
    nQXHLOG100::tStatus2 local;
    sink->release(1, local);
    status.assign(local);
    acquired = false;
}

}  // namespace nQXVEXOR100::nSoftwareEventSinkUser
