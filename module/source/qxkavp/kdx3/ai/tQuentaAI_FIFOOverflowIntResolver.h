// The Quenta board FPGA's FIFO overflow, which reaches the board on bridge I/O line 0: the board's
// interrupt proxy calls this resolver, which checks the FPGA's interrupt status, hands the overflow
// to the input hardware-event notifier and acknowledges it in the FPGA.
#pragma once

#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "qxkdx3/iInterruptResolver.h"
#include "source/qxkavp/kdx3/input/tInputHardwareEventNotifier.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tQuentaAI_FIFOOverflowIntResolver final : public nQXKDX3100::iInterruptResolver {
public:
    // Stores both, neither owned.
    tQuentaAI_FIFOOverflowIntResolver(tInputHardwareEventNotifier* notifier, nQXVEXORLP100::tQuenta* fpga);
    ~tQuentaAI_FIFOOverflowIntResolver();
    tQuentaAI_FIFOOverflowIntResolver(const tQuentaAI_FIFOOverflowIntResolver&) = delete;
    tQuentaAI_FIFOOverflowIntResolver& operator=(const tQuentaAI_FIFOOverflowIntResolver&) = delete;

    // The status words are not used. 0 under an error, with the FPGA unreachable, or with interrupt
    // status bit 0 clear; otherwise the notifier's overflow (secondary half), interrupt control = 4,
    // and 1.
    std::int32_t resolve(const std::uint16_t* statusWords, nQXHLOG100::tStatus2& status) override;

private:
    tInputHardwareEventNotifier* notifier_;
    nQXVEXORLP100::tQuenta* fpga_;
};

}  // namespace nQXVEXOP100
