// The input timing engine of a virtual KDX3 block (analog input, digital input, generic timer), over
// the timer's registers at their base in a register file (offsets as the in-timer register map has
// them). The command word and Status_1 share the base offset, the reset word (16 bits) lies at +0x38.
//
// Arming and the program. A command with the arm bit (0x100) arms the timer; Status_1 then shows
// bit 16 once the number of reads the test chose has passed, or never. A reset with bit 0 disarms it.
// In an analog-input block the timer also hands the configuration FIFO its program: a reset with
// bit 3 (8) discards what is staged, a command with bit 2 (4) takes it.
//
// The engine, on the hand clock. A command with bit 5 (0x20) loads the scan counter SC: from
// SC_Load_B (+0x18) when Mode_1 (+0x04) has bit 13 (pre-start counting), else from SC_Load_A
// (+0x14). Armed, a start (command bit 0, 16 or 18, or the test's start edge) starts the engine and
// raises source 12; sample clocks then follow every SI_Load_B (+0x10) + 1 ticks of the timebase, the
// first one such an interval after the start (SI_Load_B is read anew for each interval, so a new
// interval takes effect while the engine runs). At each sample clock:
// - the committed channel list (the configuration FIFO's program: its entry words, in order; one
//   conversion of entry 0 when it has none) goes into the data FIFO, one sample per entry: sample n
//   (counted from 0 since the start) of the entry at position j is the waveform's value, by default
//   defaultSample(entry, n) = n << 4 | (entry & 0xF), so that a 16-bit read shows the low 12 bits of
//   n above the channel; samples that find the FIFO full are lost, Status_1 bit 10 is set and source
//   6 raised (overflow);
// - the scan counter counts: before the second start of a pre-start count, SC counts down to
//   0xFFFFFFFF and stays there while SC_PreWaitCnt (+0x18, read) counts on (source 7 when it rolls
//   over); otherwise, SC at 0 is the terminal count (source 9): SC is reloaded from SC_Load_A, and a
//   finite one-shot run (Mode_1 bit 16 set, bit 17 clear) stops after that clock; else SC counts down;
// - source 13 (end of scan) is raised in an analog-input block, and the stream circuit is told.
// The second start (the test's edge, only while a pre-start count runs) loads SC from SC_Load_A and
// raises source 11. SC_Save (+0x0C, read) shows SC. A command with bit 13 (0x2000) stops the engine
// and disarms; a reset with bit 4 (0x10) empties the data FIFO and clears bit 10; a reset with bit 0
// also stops the engine and clears bits 10, 11 and 15. Status_1 shows bit 12 while the data FIFO is
// empty, and bits 10, 11 and 15 once set (by an overflow, or the test's overrun and scan overrun,
// which raise sources 14 and 8).
//
// Interrupts are raised through the KDX3's interrupt model after the engine's lock is released; they
// are levels there, enabled and acknowledged through the block's Interrupt1 and Interrupt2 words.
#pragma once

#include <qx/bench/testbench.h>
#include <qx/hw/aiConfigFifo.h>
#include <qx/hw/aiDataFifo.h>
#include <qx/hw/kdx3Interrupts.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace qxhw {

class tInputStreamCircuit;

class tInputTimer {
public:
    static constexpr std::uint64_t kCommand = 0x00;
    static constexpr std::uint64_t kStatus1 = 0x00;
    static constexpr std::uint64_t kMode1 = 0x04;
    static constexpr std::uint64_t kSCSave = 0x0C;
    static constexpr std::uint64_t kSILoadB = 0x10;
    static constexpr std::uint64_t kSCLoadA = 0x14;
    static constexpr std::uint64_t kSCLoadB = 0x18;
    static constexpr std::uint64_t kSCPreWaitCount = 0x18;
    static constexpr std::uint64_t kReset = 0x38;

    static constexpr std::uint32_t kArmCommand = 0x100;
    static constexpr std::uint32_t kArmed = 0x10000;
    static constexpr std::uint32_t kTakeProgram = 0x4;     // command
    static constexpr std::uint32_t kDiscardProgram = 0x8;  // reset
    static constexpr std::uint32_t kLoadSC = 0x20;         // command
    static constexpr std::uint32_t kStopCommand = 0x2000;
    static constexpr std::uint32_t kStartCommands = 0x1 | 0x10000 | 0x40000;
    static constexpr std::uint32_t kResetAll = 0x1;        // reset
    static constexpr std::uint32_t kClearDataFifo = 0x10;  // reset

    // Status_1 bits.
    static constexpr std::uint32_t kOverflowBit = 1u << 10;
    static constexpr std::uint32_t kOverrunBit = 1u << 11;
    static constexpr std::uint32_t kFifoEmptyBit = 1u << 12;
    static constexpr std::uint32_t kScanOverrunBit = 1u << 15;

    // Interrupt sources.
    static constexpr std::uint32_t kOverflowSource = 6;
    static constexpr std::uint32_t kPreWaitRolloverSource = 7;
    static constexpr std::uint32_t kScanOverrunSource = 8;
    static constexpr std::uint32_t kTerminalCountSource = 9;
    static constexpr std::uint32_t kStart2Source = 11;
    static constexpr std::uint32_t kStartSource = 12;
    static constexpr std::uint32_t kEndOfScanSource = 13;
    static constexpr std::uint32_t kOverrunSource = 14;

    // Reads that never show the armed bit.
    static constexpr std::uint32_t kNever = 0xFFFFFFFF;
    // One tick of the timebase, by default: a 100 MHz timebase.
    static constexpr std::uint64_t kDefaultTickNanoseconds = 10;

    // (entry word of the channel list, its position in the list, sample index since the start)
    using tWaveform = std::function<std::uint32_t(std::uint32_t entry, std::uint32_t position, std::uint64_t index)>;
    static std::uint32_t defaultSample(std::uint32_t entry, std::uint64_t index) {
        return static_cast<std::uint32_t>(index << 4) | (entry & 0xF);
    }

    // The file must not be accessed once the timer is gone.
    tInputTimer(qxbench::tRegisterFile& file, std::uint64_t base);
    ~tInputTimer();
    tInputTimer(const tInputTimer&) = delete;
    tInputTimer& operator=(const tInputTimer&) = delete;

    // After an arm, Status_1 reads this many times without bit 16 before it shows it (default 0:
    // the first read shows it); kNever: it never comes up.
    void setArmedAfterReads(std::uint32_t reads);
    bool armed() const;
    // Status_1 reads since the last arm.
    std::uint32_t readsSinceArm() const;
    std::uint32_t lastCommand() const;

    // The parts around the engine (null: none); each must outlive the timer's use.
    void attachConfigFifo(tAIConfigFifo* fifo);
    void attachDataFifo(tAIDataFifo* fifo);
    // Where the engine's sources are raised, and whether the block has the end-of-scan source 13.
    void attachInterrupts(tKDX3Interrupts* interrupts, tKDX3Group group, bool endOfScan);
    void attachStreamCircuit(tInputStreamCircuit* circuit);

    void setTickNanoseconds(std::uint64_t nanoseconds);
    void setWaveform(tWaveform waveform);  // empty: the default
    // The test's trigger edges: a start (while armed) and a second start (while a pre-start count runs).
    void triggerStart();
    void triggerStart2();
    // The test's overrun (Status_1 bit 11, source 14) and scan overrun (bit 15, source 8).
    void raiseOverrun();
    void raiseScanOverrun();
    // Status_1 bits kept set until a reset clears them.
    void setStatusBits(std::uint32_t bits);
    // The pre-wait count, to reach its rollover.
    void setPreWaitCount(std::uint32_t count);

    bool running() const;
    std::uint64_t sampleClocks() const;  // since the last start
    std::uint32_t scanCounter() const;
    std::uint32_t preWaitCount() const;
    std::uint64_t lostSamples() const;

private:
    struct tClockResult {
        std::vector<std::uint32_t> samples;
        std::vector<std::uint32_t> sources;
        bool overflow = false;
    };

    std::uint32_t readStatus();
    void writeCommand(std::uint32_t value);
    void writeReset(std::uint32_t value);
    void clockMoved(std::uint64_t now);
    // Under the lock.
    std::uint64_t intervalLocked() const;
    void loadSCLocked();
    void startLocked(std::vector<std::uint32_t>& sources);
    void sampleClockLocked(tClockResult& result);
    // Outside the lock.
    void raise(const std::vector<std::uint32_t>& sources);

    mutable std::mutex lock_;
    std::uint32_t delay_ = 0;
    bool armed_ = false;
    std::uint32_t reads_ = 0;
    std::uint32_t lastCommand_ = 0;
    tAIConfigFifo* fifo_ = nullptr;
    tAIDataFifo* data_ = nullptr;
    tKDX3Interrupts* interrupts_ = nullptr;
    tKDX3Group group_ = tKDX3Group::kAI;
    bool endOfScan_ = false;
    tInputStreamCircuit* circuit_ = nullptr;
    std::uint64_t tick_ = kDefaultTickNanoseconds;
    tWaveform waveform_;

    std::uint32_t mode1_ = 0;
    std::uint32_t siLoadB_ = 0;
    std::uint32_t scLoadA_ = 0;
    std::uint32_t scLoadB_ = 0;
    bool running_ = false;
    bool preStart_ = false;            // counting before the second start
    std::vector<std::uint32_t> list_;  // the channel list taken at the start
    std::uint64_t nextClock_ = 0;
    std::uint64_t clocks_ = 0;
    std::uint32_t sc_ = 0;
    std::uint32_t preWait_ = 0;
    std::uint32_t sticky_ = 0;  // Status_1 bits 10, 11, 15
    std::uint64_t lost_ = 0;
    std::uint64_t clockToken_;
};

}  // namespace qxhw
