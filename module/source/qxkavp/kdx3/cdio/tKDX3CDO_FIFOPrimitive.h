// The correlated digital-output FIFO of the chip's DO block: whole 32-bit port words, written to the
// block's FIFO data register (0x0C) while the out-timer is in FIFO mode (Mode_2 bit 29) and to its
// direct data register (0x1C) otherwise. No channel order; a zero fill of one word. Its state, clear
// and error interrupt are the out-timer's (tKDX3OutputFIFOPrimitive).
#pragma once

#include "source/qxkavp/kdx3/cdio/tKDX3DOTranslator.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputFIFOPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3CDO_FIFOPrimitive : public tKDX3OutputFIFOPrimitive {
public:
    // helper: the out-timer helper of the block's tKDX3DOHelper; translator: the block's, through
    // which the FIFO reaches the DO map. None owned.
    tKDX3CDO_FIFOPrimitive(nQXKDX3100::tKDX3OutTimerHelper* helper, tKDX3DOTranslator* translator,
                           nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher, tStatus2& status);
    ~tKDX3CDO_FIFOPrimitive() override = default;

    // byteCount / 4 words, each one 32-bit write, counting 4 bytes per write after which the status
    // is clean; the writes stop at the first error. Trailing bytes short of a word are not read. The
    // target follows Mode_2 bit 29 as the shadow holds it at the call. Then the accessor flush.
    std::uint32_t write(const void* data, std::uint32_t byteCount, tStatus2& status) override;
    // The port has no channel order.
    void programChannelOrder(tStatus2& status) override;
    // One zero word.
    void fillZeros(tStatus2& status) override;

private:
    // The DO map, or null with -50004 in the status.
    nQXKDX3100::tDO* doOrReport(tStatus2& status) const;

    tKDX3DOTranslator* doTranslator_;
};

}  // namespace nQXVEXOP100
