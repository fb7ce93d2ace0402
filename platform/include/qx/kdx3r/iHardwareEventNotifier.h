// Chip resource library: a source of hardware events with one observer at a time.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/iHardwareEventObserver.h>

namespace nQXKDX3R100 {

class iHardwareEventNotifier {
public:
    virtual ~iHardwareEventNotifier() = default;
    // Slot 2: the observer gets every later event, until removed.
    virtual void addObserver(iHardwareEventObserver* observer, nQXHLOG100::tStatus2& status) = 0;
    // Slot 3: the observer gets no more events.
    virtual void removeObserver(nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXKDX3R100
