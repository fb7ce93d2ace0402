// The data FIFO of a virtual KDX3 analog-input block, over the block's registers in a register file:
// its data register (block offset 0x08, read 32 or 16 bits wide) hands out the oldest sample and
// takes it off the FIFO; the block's timing engine puts samples in and the block's stream circuit
// drains them. The FIFO holds 32-bit words; a 16-bit read answers the low half. A read of the empty
// FIFO answers 0 and is counted. The sample width the stream circuit moves is that of the block's data
// mode register (offset 0x28, bit 8: 4 bytes, else 2), as the driver programmed it. A block whose width
// lies elsewhere (the digital-input block) builds the FIFO without that register and sets the width.
#pragma once

#include <qx/bench/testbench.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace qxhw {

class tAIDataFifo {
public:
    static constexpr std::uint64_t kData = 0x08;
    static constexpr std::uint64_t kDataMode = 0x28;
    static constexpr std::uint32_t kWideSamples = 0x100;  // data mode bit 8
    static constexpr std::size_t kDefaultCapacity = 1024;

    // blockBase: the block's window in the file. The file must not be accessed once the FIFO is gone.
    // dataMode: the data mode register at 0x28 sets the sample width; else setSampleBytes does.
    tAIDataFifo(qxbench::tRegisterFile& file, std::uint64_t blockBase, std::size_t capacity = kDefaultCapacity,
                bool dataMode = true);
    tAIDataFifo(const tAIDataFifo&) = delete;
    tAIDataFifo& operator=(const tAIDataFifo&) = delete;

    // Puts samples in, oldest first, while there is room; returns how many went in (the others are
    // lost: the FIFO overflowed).
    std::size_t push(const std::uint32_t* samples, std::size_t count);
    // Takes the oldest sample; false when empty.
    bool pop(std::uint32_t& sample);
    void clear();

    std::size_t size() const;
    bool empty() const;
    std::size_t capacity() const;
    // Samples beyond this many are lost. Shrinking below the contents drops none already in.
    void setCapacity(std::size_t capacity);
    // Bytes per sample as the data mode register selects them: 2 or 4.
    std::uint32_t sampleBytes() const;
    // For a FIFO built without the data mode register: 1, 2 or 4 bytes per sample.
    void setSampleBytes(std::uint32_t bytes);
    // Reads of the data register that found the FIFO empty.
    std::uint64_t emptyReads() const;

private:
    std::uint64_t readData(std::uint8_t width);

    mutable std::mutex lock_;
    std::deque<std::uint32_t> samples_;
    std::size_t capacity_;
    std::uint64_t emptyReads_ = 0;
    std::uint32_t dataMode_ = 0;
    bool hasDataMode_;
    std::uint32_t sampleBytes_ = 2;
};

}  // namespace qxhw
