// The accessory's hardware-timed serial engine on the board-services block of KDX3 0: arm, mode,
// start, a data byte out and in, and a busy test. Its fields of the shared accessory control register
// are Mode (bit 5), Start (bit 6, a strobe the register's flush clears in the shadow) and Armed (bit
// 7); the reset also sets SoftwareClock (bit 0). Every change of that register runs under the
// accessory control lock the subsystem hands in.
#pragma once

#include "qxkdx3/tBrdServices.gen.h"
#include "source/qxkavp/kdx3/dio/tPRAXControlLock.h"

#include <qx/hej/iPRAX_HWTimingController.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3HWTimingControllerPrimitive final : public nQXHEJ100::iPRAX_HWTimingController {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // A simulated device never reports a transfer busy.
    tKDX3HWTimingControllerPrimitive(nQXKDX3100::tBrdServices* brdServices, tPRAXControlLock& controlLock,
                                     std::uint32_t simulated, tStatus2& status);
    tKDX3HWTimingControllerPrimitive(const tKDX3HWTimingControllerPrimitive&) = delete;
    tKDX3HWTimingControllerPrimitive& operator=(const tKDX3HWTimingControllerPrimitive&) = delete;

    void arm(tStatus2& status) override;
    void disarm(tStatus2& status) override;
    void setMode(std::uint32_t mode, tStatus2& status) override;
    void start(tStatus2& status) override;
    std::uint8_t readData(tStatus2& status) override;
    void writeData(std::uint8_t value, tStatus2& status) override;
    bool isBusy(tStatus2& status) override;
    ~tKDX3HWTimingControllerPrimitive() override;

    // Disarmed, mode 1, software clock high.
    void reset(tStatus2& status);

    bool isArmed() const { return armed_ != 0; }
    std::uint32_t getMode() const { return mode_; }

private:
    using tControl = nQXKDX3100::tBrdServices::tPRAX_Control_Register;
    // The control register's field takes value through its setter and the register is flushed; false
    // when the lock was not taken.
    bool changeControl(void (tControl::*set)(std::uint32_t, tStatus2*), std::uint32_t value, bool force,
                       tStatus2& status);

    nQXKDX3100::tBrdServices* brdServices_;
    tPRAXControlLock& controlLock_;
    std::uint32_t mode_;
    std::uint32_t started_;
    std::uint32_t armed_;
    std::uint32_t simulated_;
};

}  // namespace nQXVEXOP100
