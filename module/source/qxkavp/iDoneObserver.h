// How a primitive reports that it is done: plainly, or with the status it finished with.
#pragma once

#include "qxquarl/status/tStatus2.h"

namespace nQXVEXOP100 {

class iDoneObserver {
public:
    virtual ~iDoneObserver() = default;

    virtual void onDone() = 0;
    // The reported status is what the primitive finished with; status takes the observer's own
    // failures.
    virtual void onDoneWithStatus(const nQXHLOG100::tStatus2& reported, nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
