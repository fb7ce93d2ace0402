// The output timing engine of a virtual KDX3 block (analog or digital output), over the timer's
// registers at their base in a register file: Command_1 and Status_1 share the base offset, the
// 16-bit reset word lies at base + 0x34. A Command_1 write that carries only arm bits (the buffer, update
// and interval counters: 0x400000, 0x1000000, 0x4000000; also none of them) arms the timer; Status_1
// then shows bit 0 once the number of reads the test chose has passed, or never. Status_1 also
// carries the output FIFO's state bits (28, 29, 30) as the test sets them. While armed, with an
// update period set, the timer makes one output update per period of the hand clock and tells the
// listener the board wired to it (the status-push group of the block, for instance).
#pragma once

#include <qx/bench/testbench.h>

#include <cstdint>
#include <functional>
#include <mutex>

namespace qxhw {

class tOutputTimer {
public:
    static constexpr std::uint64_t kCommand1 = 0x00;
    static constexpr std::uint64_t kStatus1 = 0x00;
    static constexpr std::uint64_t kReset = 0x34;
    static constexpr std::uint32_t kArmBits = 0x05400000;
    static constexpr std::uint32_t kArmed = 0x1;
    static constexpr std::uint32_t kFIFOStateBits = 0x70000000;
    static constexpr std::uint32_t kNever = 0xFFFFFFFF;

    tOutputTimer(qxbench::tRegisterFile& file, std::uint64_t base);
    ~tOutputTimer();
    tOutputTimer(const tOutputTimer&) = delete;
    tOutputTimer& operator=(const tOutputTimer&) = delete;

    void setArmedAfterReads(std::uint32_t reads);
    // Bits 28-30 of Status_1 (others are dropped).
    void setFIFOState(std::uint32_t bits);
    // Updates every period nanoseconds while armed, the first one a period after the arm (or after
    // this call, when already armed); 0 stops them.
    void setUpdatePeriod(std::uint64_t nanoseconds);
    // Called after each update, outside the timer's lock, on the thread that moved the clock.
    void onUpdate(std::function<void()> listener);

    bool armed() const;
    std::uint32_t updates() const;
    std::uint32_t statusReads() const;

private:
    std::uint32_t readStatus();
    void writeCommand(std::uint32_t value);
    void writeReset(std::uint32_t value);
    void clockMoved(std::uint64_t now);

    mutable std::mutex lock_;
    std::uint32_t delay_ = 0;
    bool armed_ = false;
    std::uint32_t reads_ = 0;
    std::uint32_t statusReads_ = 0;
    std::uint32_t fifoState_ = 0;
    std::uint64_t period_ = 0;
    std::uint64_t nextUpdate_ = 0;
    std::uint32_t updates_ = 0;
    std::function<void()> listener_;
    std::uint64_t clockToken_;
};

}  // namespace qxhw
