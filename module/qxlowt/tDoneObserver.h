// A done observer that turns a primitive's completion into software events on the framework's sink:
// the is-done event, preceded by a status event when the primitive finished with an error.
#pragma once

#include "source/qxkavp/iDoneObserver.h"

#include "qxquarl/status/tStatus2.h"

#include <qx/ven/iSoftwareEventSink.h>

namespace nQXLOWT100 {

class tDoneObserver : public nQXVEXOP100::iDoneObserver {
public:
    // The sink is not owned; null raises nothing.
    explicit tDoneObserver(nQXVEN110::iSoftwareEventSink* sink) : sink_(sink) {}

    // The is-done event; what the sink answers is dropped, nobody waits for it.
    void onDone() override;
    // A status event first when the reported status holds an error, then the is-done event, each on
    // a status of its own; the sink's answers are merged into the status (the first error stays).
    // Nothing when the status holds an error.
    void onDoneWithStatus(const nQXHLOG100::tStatus2& reported, nQXHLOG100::tStatus2& status) override;

protected:
    // The events of a completion, on the given status.
    void raise(const nQXHLOG100::tStatus2& reported, nQXHLOG100::tStatus2& status);

    nQXVEN110::iSoftwareEventSink* sink_;
};

}  // namespace nQXLOWT100
