// The face of an input timing controller that the input hardware-timed single-point primitive uses:
// the engine's single-point mode bit and the status-pushing enables of its events.
#pragma once

#include "qxtexhun/classIdentity.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class iInputHWTSPControllerPrimitive {
    // Slots 0, 1
    QX_CLASS_IDENTITY(iInputHWTSPControllerPrimitive)

    // Slots 2, 3
    virtual ~iInputHWTSPControllerPrimitive() = default;
    // 4: bit 0 of the flag into the engine's single-point mode bit.
    virtual void setTimerBit10(std::uint32_t flag, nQXHLOG100::tStatus2& status) = 0;
    // 5: four settings values (0 to 3), one per 2-bit status-pushing enable field.
    virtual void setStatusPushingEnables(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                         nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXVEXOP100
