// The accessory's software-timed clock: bit 0 of the board-services accessory control register,
// which it leaves alone while the hardware engine is armed (bit 7). The register is read and changed
// under the accessory control lock the subsystem hands in.
#pragma once

#include "qxkdx3/tBrdServices.gen.h"
#include "source/qxkavp/kdx3/dio/tPRAXControlLock.h"

#include <qx/hej/iPRAX_SWTimingController.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3SWTimingControllerPrimitive final : public nQXHEJ100::iPRAX_SWTimingController {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    tKDX3SWTimingControllerPrimitive(nQXKDX3100::tBrdServices* brdServices, tPRAXControlLock& controlLock);
    tKDX3SWTimingControllerPrimitive(const tKDX3SWTimingControllerPrimitive&) = delete;
    tKDX3SWTimingControllerPrimitive& operator=(const tKDX3SWTimingControllerPrimitive&) = delete;

    void setClock(std::uint32_t value, tStatus2& status) override;
    ~tKDX3SWTimingControllerPrimitive() override;

private:
    nQXKDX3100::tBrdServices* brdServices_;
    tPRAXControlLock& controlLock_;
};

}  // namespace nQXVEXOP100
