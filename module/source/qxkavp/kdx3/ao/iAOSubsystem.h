// What a board's analog-output subsystem hands to the family driver for its pools: the output timing
// controller and one DAC per channel. Slots 0 and 1 are the destructors, then 2 and 3.
#pragma once

#include "source/qxkavp/aoRefactor/iAO_DACPrimitive.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iKDX3OutputTimingControllerPrimitive;

class iAOSubsystem {
public:
    virtual ~iAOSubsystem() = default;

    // 2: null when the subsystem has none.
    virtual iKDX3OutputTimingControllerPrimitive* getTimingController() = 0;
    // 3: the DAC of the channel; null at once on an error status, an index at or past the DAC count
    // reports -50150 and gives null.
    virtual iAO_DACPrimitive* getDAC(std::uint32_t index, nQXHLOG100::tStatus2& status) = 0;

protected:
    iAOSubsystem() = default;
    iAOSubsystem(const iAOSubsystem&) = default;
    iAOSubsystem& operator=(const iAOSubsystem&) = default;
};

}  // namespace nQXVEXOP100
