// The hardware-event notifier of a timing engine as its controllers see it: the library's notifier
// (one observer, slots 0 to 3) that also takes generic errors. Both bases are virtual, so that a
// notifier class with further handler faces holds each once.
#pragma once

#include "qxtexhun/classIdentity.h"
#include "source/qxkavp/kdx3/input/iGenericErrorHandler.h"

#include <qx/kdx3r/iHardwareEventNotifier.h>

namespace nQXVEXOP100 {

class iErrorHandlingHardwareEventNotifier : public virtual nQXKDX3R100::iHardwareEventNotifier,
                                            public virtual iGenericErrorHandler {
    // Slots 4, 5; they know only this identity.
    QX_CLASS_IDENTITY(iErrorHandlingHardwareEventNotifier)

    ~iErrorHandlingHardwareEventNotifier() override = default;
};

}  // namespace nQXVEXOP100
