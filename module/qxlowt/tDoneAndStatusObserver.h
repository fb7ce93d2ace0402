// A done observer whose plain completion carries the primitive's status: a status event when it
// holds an error, then the is-done event. The sink's answers are not passed on: the reported status
// already says what went wrong.
#pragma once

#include "qxlowt/tDoneObserver.h"

namespace nQXLOWT100 {

class tDoneAndStatusObserver : public tDoneObserver {
public:
    using tDoneObserver::onDone;
    using tDoneObserver::tDoneObserver;

    void onDone(const nQXHLOG100::tStatus2& reported);
};

}  // namespace nQXLOWT100
