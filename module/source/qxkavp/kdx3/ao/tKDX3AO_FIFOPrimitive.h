// The analog-output FIFO of the chip's AO block: 16-bit samples written at the block's FIFO data
// register (0x58), the channel order from the paired controller's settings, and a zero fill of 16
// samples. Its state, clear and error interrupt are the out-timer's (tKDX3OutputFIFOPrimitive).
#pragma once

#include "source/qxkavp/kdx3/ao/tKDX3AOTranslator.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputFIFOPrimitive.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3AO_FIFOPrimitive : public tKDX3OutputFIFOPrimitive {
public:
    // The block's DACs: a channel-order entry names one of them.
    static constexpr std::uint32_t kChannels = 16;

    // helper: the out-timer helper of the block's tKDX3AOHelper; translator: the block's, through
    // which the FIFO reaches the AO map. None owned.
    tKDX3AO_FIFOPrimitive(nQXKDX3100::tKDX3OutTimerHelper* helper, tKDX3AOTranslator* translator,
                          nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher, tStatus2& status);
    ~tKDX3AO_FIFOPrimitive() override = default;

    // byteCount / 2 samples, each one 16-bit write at 0x58, counting 2 bytes per write until the first
    // error; a trailing odd byte is not read. Then the accessor flush.
    std::uint32_t write(const void* data, std::uint32_t byteCount, tStatus2& status) override;
    // Output_Control bits 8-15 = number of channels - 1, then the order through the AO helper. An
    // entry above 15 (or more entries than the count field holds) is refused with -50150 before
    // anything is written.
    void programChannelOrder(tStatus2& status) override;
    // 16 single zero samples.
    void fillZeros(tStatus2& status) override;

private:
    // The AO map, or null with -50004 in the status.
    nQXKDX3100::tAO* aoOrReport(tStatus2& status) const;

    tKDX3AOTranslator* aoTranslator_;
};

}  // namespace nQXVEXOP100
