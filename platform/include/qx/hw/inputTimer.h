// The input timing engine of a virtual KDX3 block (analog input, digital input, generic timer), over
// the timer's registers at their base in a register file: the command word and Status_1 share the
// base offset, the reset word lies at base + 0x38. A command with the arm bit (0x100) arms the timer;
// Status_1 then shows bit 16 once the number of reads the test chose has passed, or never. A reset
// strobe (16 bits) with bit 0 disarms it. In an analog-input block the timer also hands the
// configuration FIFO its program: a reset with bit 3 (8) discards what is staged, a command with
// bit 2 (4) takes it.
#pragma once

#include <qx/bench/testbench.h>
#include <qx/hw/aiConfigFifo.h>

#include <cstdint>
#include <mutex>

namespace qxhw {

class tInputTimer {
public:
    static constexpr std::uint64_t kCommand = 0x00;
    static constexpr std::uint64_t kStatus1 = 0x00;
    static constexpr std::uint64_t kReset = 0x38;
    static constexpr std::uint32_t kArmCommand = 0x100;
    static constexpr std::uint32_t kArmed = 0x10000;
    static constexpr std::uint32_t kTakeProgram = 0x4;     // command
    static constexpr std::uint32_t kDiscardProgram = 0x8;  // reset
    // Reads that never show the armed bit.
    static constexpr std::uint32_t kNever = 0xFFFFFFFF;

    // The file must not be accessed once the timer is gone.
    tInputTimer(qxbench::tRegisterFile& file, std::uint64_t base);
    tInputTimer(const tInputTimer&) = delete;
    tInputTimer& operator=(const tInputTimer&) = delete;

    // After an arm, Status_1 reads this many times without bit 16 before it shows it (default 0:
    // the first read shows it); kNever: it never comes up.
    void setArmedAfterReads(std::uint32_t reads);
    bool armed() const;
    // Status_1 reads since the last arm.
    std::uint32_t readsSinceArm() const;
    std::uint32_t lastCommand() const;
    // The configuration FIFO of the timer's block (null: none); it must outlive the timer's use.
    void attachConfigFifo(tAIConfigFifo* fifo);

private:
    std::uint32_t readStatus();
    void writeCommand(std::uint32_t value);
    void writeReset(std::uint32_t value);

    mutable std::mutex lock_;
    std::uint32_t delay_ = 0;
    bool armed_ = false;
    std::uint32_t reads_ = 0;
    std::uint32_t lastCommand_ = 0;
    tAIConfigFifo* fifo_ = nullptr;
};

}  // namespace qxhw
