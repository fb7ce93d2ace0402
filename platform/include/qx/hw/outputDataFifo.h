// The data FIFO of a virtual KDX3 output block (analog output: 16-bit writes at AO block offset 0x58;
// correlated digital output: 32-bit writes at DO block offset 0x0C), over its data register in a
// register file. Each write of the register's width puts one sample in, while there is room; a write
// to the full FIFO is lost and counted. The block's output timer takes the samples out, oldest first,
// one per channel at each update. The depth is the chip's and fixed; a test may set another.
#pragma once

#include <qx/bench/testbench.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace qxhw {

class tOutputDataFifo {
public:
    // dataOffset: the data register in the file; width: 2 or 4 bytes. The file must not be accessed
    // once the FIFO is gone.
    tOutputDataFifo(qxbench::tRegisterFile& file, std::uint64_t dataOffset, std::uint8_t width, std::size_t depth);
    tOutputDataFifo(const tOutputDataFifo&) = delete;
    tOutputDataFifo& operator=(const tOutputDataFifo&) = delete;

    // Takes up to count samples, oldest first; returns how many it took.
    std::size_t pop(std::uint32_t* samples, std::size_t count);
    // Puts a sample in as a write of the data register would; false when the FIFO was full.
    bool push(std::uint32_t sample);
    void clear();

    std::size_t size() const;
    bool empty() const;
    bool full() const;
    std::size_t depth() const;
    // Samples beyond this many are lost. Shrinking below the contents drops none already in.
    void setDepth(std::size_t depth);
    // Writes that found the FIFO full.
    std::uint64_t lostWrites() const;
    std::vector<std::uint32_t> contents() const;

private:
    mutable std::mutex lock_;
    const std::uint32_t mask_;
    std::deque<std::uint32_t> samples_;
    std::size_t depth_;
    std::uint64_t lost_ = 0;
};

}  // namespace qxhw
