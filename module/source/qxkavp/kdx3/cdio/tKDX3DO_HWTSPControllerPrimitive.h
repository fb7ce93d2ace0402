// Hardware-timed single-point correlated digital output of the KDX3 DO block (status-push group 7):
// each update writes one 32-bit port value into the block's direct-data register.
#pragma once

#include "broker/brokerClass.h"
#include "qxkdx3/tDO.gen.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputHWTSPControllerPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3DO_HWTSPControllerPrimitive : public tKDX3OutputHWTSPControllerPrimitive {
public:
    QX_BROKER_CLASS(tKDX3DO_HWTSPControllerPrimitive, tKDX3OutputHWTSPControllerPrimitive)

    static constexpr std::uint32_t kStatusPushGroup = 7;

    // For the broker's factory: defaults only (see the base).
    tKDX3DO_HWTSPControllerPrimitive();
    // timingController: the correlated-output timing controller. A missing DO map: -50004.
    tKDX3DO_HWTSPControllerPrimitive(iKDX3OutputTimingControllerPrimitive* timingController,
                                     nQXKDX3100::tOutTimer* outTimer, nQXKDX3100::tDO* map,
                                     nQXKDX3100::tStatusPushMemoryManager* statusPush, tStatus2& status);

    // count updates of one 32-bit port value each; otherwise as the AO write.
    std::uint32_t write(std::uint32_t count, std::uint32_t timeout, const void* data, const void* extra,
                        tStatus2& status) override;

private:
    nQXKDX3100::tDO* do_;
};

}  // namespace nQXVEXOP100
