// The face of a supervisor whose task runs in lock step with its sample clock: a caller (the stream
// library or a real-time loop) waits through it for the next clock. Found by class-identity cast.
#pragma once

#include "qxtexhun/classIdentity.h"

#include <qx/hlog/tStatus2.h>

namespace nQXVEXOR100 {

class iWaitForNextSampleClockSupervisor {
    QX_CLASS_IDENTITY(iWaitForNextSampleClockSupervisor)

public:
    virtual ~iWaitForNextSampleClockSupervisor() = default;

    // Blocks until the next sample clock, within the owner's wait bracket; nothing on an error status.
    virtual void waitForNextSampleClock(nQXHLOG100::tStatus2& status) = 0;

protected:
    iWaitForNextSampleClockSupervisor() = default;
};

}  // namespace nQXVEXOR100
