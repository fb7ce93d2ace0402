// The configuration FIFO of a virtual KDX3 analog-input block, over the block's registers in a register
// file: the entry register (16-bit at block offset 0x1E) and the bypass word (32-bit write at 0x00),
// whose read side at the same offset is the FIFO's status word. Each entry and each bypass word
// written is recorded, in order, and staged; the block's input timer hands the staged program over:
// its Reset word with bit 3 (8) discards what is staged, its Command word with bit 2 (4) takes it as
// the program the block now runs, after which the status word reads a new value. A test changes the
// status word as another user of the FIFO would.
#pragma once

#include <qx/bench/testbench.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace qxhw {

class tAIConfigFifo {
public:
    static constexpr std::uint64_t kBypass = 0x00;  // write side
    static constexpr std::uint64_t kStatus = 0x00;  // read side
    static constexpr std::uint64_t kEntry = 0x1E;

    struct tWrite {
        enum tKind : std::uint8_t { kEntryWord, kBypassWord };
        tKind kind;
        std::uint32_t value;
        bool operator==(const tWrite&) const = default;
    };
    static tWrite entry(std::uint32_t value) { return {tWrite::kEntryWord, value}; }
    static tWrite bypass(std::uint32_t value) { return {tWrite::kBypassWord, value}; }

    // blockBase: the block's window in the file. The file must not be accessed once the FIFO is gone.
    tAIConfigFifo(qxbench::tRegisterFile& file, std::uint64_t blockBase);
    tAIConfigFifo(const tAIConfigFifo&) = delete;
    tAIConfigFifo& operator=(const tAIConfigFifo&) = delete;

    // What the input timer's reset and command words do to the program.
    void discardStaged();
    void takeStaged();

    // Every write since construction, oldest first.
    std::vector<tWrite> writes() const;
    // Writes since the last discard or take.
    std::vector<tWrite> staged() const;
    // What the last take handed over (empty before the first).
    std::vector<tWrite> program() const;
    std::uint32_t programsTaken() const;

    // The status word: 0 at first, one more at each take; a test sets it as another user would.
    std::uint32_t status() const;
    void setStatus(std::uint32_t value);

private:
    void record(tWrite write);

    mutable std::mutex lock_;
    std::vector<tWrite> writes_;
    std::vector<tWrite> staged_;
    std::vector<tWrite> program_;
    std::uint32_t taken_ = 0;
    std::uint32_t status_ = 0;
};

}  // namespace qxhw
