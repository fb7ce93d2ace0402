// The analog-output subsystem of the KDX3 boards without an AO bank FPGA (Quenta, Malvora, Zenk,
// Solvander): besides the timing controller and the DACs, its hardware-timed single-point controller
// and the timing controller's hardware-event notifier. Slots 4 and 5 follow those of iAOSubsystem.
#pragma once

#include "source/qxkavp/kdx3/ao/iAOSubsystem.h"

namespace nQXVEXOP100 {

class tKDX3AO_HWTSPControllerPrimitive;
class tOutputHardwareEventNotifier;

class iKDX3AOSubsystem : public iAOSubsystem {
public:
    ~iKDX3AOSubsystem() override = default;

    // 4: null when the subsystem has none.
    virtual tKDX3AO_HWTSPControllerPrimitive* getHWTSPController() = 0;
    // 5: the timing controller's notifier; null without a timing controller.
    virtual tOutputHardwareEventNotifier* getHardwareEventNotifier() = 0;
};

}  // namespace nQXVEXOP100
