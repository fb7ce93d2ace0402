// The DACs of a virtual KDX3 analog-output block and its channel order, over the block's registers in
// a register file (offsets in the AO block window):
// - the channel order: a write of 1 to 0x44 starts a new order; each 32-bit write to 0x40 appends the
//   channel in its low four bits;
// - direct data: a 32-bit write to 4 x i (i below 16) sets DAC i to the write's low 16 bits at once;
// - read-back: a 32-bit read of 4 x i (i below 8) answers DAC i's code, sign-extended.
// At each update of the block's out-timer, the n samples it takes from the FIFO, n = Output_Control
// bits 8-15 + 1, go to the DACs of the order's first n positions in turn (position j beyond the order
// goes to DAC j). Every code a DAC takes is kept in its history, which the test reads.
#pragma once

#include <qx/bench/testbench.h>
#include <qx/hw/outputUpdateSink.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace qxhw {

class tAOChannels : public iOutputUpdateSink {
public:
    static constexpr std::uint32_t kDACs = 16;
    static constexpr std::uint32_t kReadBacks = 8;
    static constexpr std::uint64_t kOrderData = 0x40;
    static constexpr std::uint64_t kOrderControl = 0x44;
    // Order entries past this many are dropped (the order has a four-bit channel per position).
    static constexpr std::size_t kMaxOrder = 256;

    // blockBase: the AO block's window in the file. The file must not be accessed once this is gone.
    tAOChannels(qxbench::tRegisterFile& file, std::uint64_t blockBase);
    tAOChannels(const tAOChannels&) = delete;
    tAOChannels& operator=(const tAOChannels&) = delete;

    std::size_t samplesPerUpdate(std::uint32_t outputControl) const override;
    void update(const std::uint32_t* samples, std::size_t count) override;

    std::vector<std::int16_t> history(std::uint32_t dac) const;
    std::int16_t code(std::uint32_t dac) const;
    std::vector<std::uint32_t> order() const;
    void clearHistories();

private:
    void set(std::uint32_t dac, std::uint32_t value);

    mutable std::mutex lock_;
    std::vector<std::uint32_t> order_;
    std::array<std::vector<std::int16_t>, kDACs> histories_;
    std::array<std::int16_t, kDACs> codes_{};
};

}  // namespace qxhw
