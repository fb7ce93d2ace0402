// The Solvander board FPGA's FIFO overflow, reported in the status bytes the FPGA pushes: the
// status-push resolver hands this resolver the pushed bytes from its offset on; an overflow goes to
// the input hardware-event notifier and is acknowledged in the FPGA's interrupt register.
#pragma once

#include "qxkavrlp/vexory/tSolvanderFpgaRegMap.gen.h"
#include "qxkdx3/iInterruptResolver.h"
#include "source/qxkavp/kdx3/input/tInputHardwareEventNotifier.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOP100 {

class tSolvanderAI_FIFOOverflowIntResolver final : public nQXKDX3100::iInterruptResolver {
public:
    // Stores both, neither owned; the notifier may be null. Nothing fails.
    tSolvanderAI_FIFOOverflowIntResolver(tInputHardwareEventNotifier* notifier,
                                         nQXVEXORLP100::tSolvanderFpgaRegMap* fpga, nQXHLOG100::tStatus2& status);
    ~tSolvanderAI_FIFOOverflowIntResolver();
    tSolvanderAI_FIFOOverflowIntResolver(const tSolvanderAI_FIFOOverflowIntResolver&) = delete;
    tSolvanderAI_FIFOOverflowIntResolver& operator=(const tSolvanderAI_FIFOOverflowIntResolver&) = delete;

    // The pointer is the pushed bytes (the first one carries the overflow in bit 3). 0 under an error,
    // for no bytes, or with bit 3 clear; otherwise the notifier's overflow (both halves), the
    // interrupt register's acknowledge (bit 8) flushed, and 1.
    std::int32_t resolve(const std::uint16_t* statusWords, nQXHLOG100::tStatus2& status) override;

private:
    tInputHardwareEventNotifier* notifier_;
    nQXVEXORLP100::tSolvanderFpgaRegMap* fpga_;
};

}  // namespace nQXVEXOP100
