#include "qxlowt/tDoneObserver.h"

namespace nQXLOWT100 {

void tDoneObserver::raise(const nQXHLOG100::tStatus2& reported, nQXHLOG100::tStatus2& status) {
    if (sink_ == nullptr) return;
    // Each event on a status of its own: a refused status event must not keep the is-done event,
    // which the framework waits for, from the sink.
    if (reported.isFatal()) {
        nQXHLOG100::tStatus2 local;
        const nQXVEN110::tSoftwareActionForStatusEvent event(reported, local);
        sink_->handleEvent(event, local);
        status.assign(local);
    }
    nQXHLOG100::tStatus2 local;
    const nQXVEN110::tSoftwareActionForIsDoneEvent event(local);
    sink_->handleEvent(event, local);
    status.assign(local);
}

void tDoneObserver::onDone() {
    const nQXHLOG100::tStatus2 clean;
    nQXHLOG100::tStatus2 discarded;
    raise(clean, discarded);
}

void tDoneObserver::onDoneWithStatus(const nQXHLOG100::tStatus2& reported, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    raise(reported, status);
}

}  // namespace nQXLOWT100
