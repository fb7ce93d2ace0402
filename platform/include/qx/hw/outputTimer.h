// The output timing engine of a virtual KDX3 block (analog or digital output), over the timer's
// registers at their base in a register file (offsets as the out-timer register map has them; the
// interrupt words at +0x28 and +0x2C belong to the KDX3's interrupt model).
//
// Arming. A Command_1 write that carries only arm bits (the buffer, update and interval counters:
// 0x400000, 0x1000000, 0x4000000; also none of them) arms the timer; Status_1 then shows bit 0 once the
// number of reads the test chose has passed, or never. Command_1 0x20000000 stops and disarms; a Reset
// word (16 bits at +0x34) with bit 0 disarms as well and clears the error bits.
//
// The counters. UI_Load_B (+0x08), UC_Load_A/B (+0x0C, +0x10), BC_Load_A (+0x14), Mode_1 (+0x1C),
// Mode_2 (+0x20) and Output_Control (16 bits at +0x26) are kept as written. Command_1 0x800000 loads
// UC from UC_Load_A, 0x200000 loads BC from BC_Load_A. UC_Save (+0x0C) and BC_Save (+0x14) read the
// counters, UI_Save (+0x04) the ticks left to the next update less one; while Mode_2 bit 26 is set
// the two saves hold the values they had when it was set.
//
// The engine, on the hand clock. Armed, a start (Command_1 bit 0, or the test's start edge) starts it;
// updates then follow every UI_Load_B + 1 ticks of the timebase, the first one such an interval after
// the start (UI_Load_B is read anew for each interval). With Mode_1 bit 17 set the update source is
// external: no interval runs and each of the test's update edges makes an update. Command_1 0x10000
// makes an update at once. At each update:
// - with Mode_2 bit 29 set (the FIFO feeds the updates), the sink (the block's DACs or port) is asked
//   how many samples an update takes; they leave the data FIFO, oldest first, for the sink; a FIFO with
//   fewer samples is an underflow: Status_1 bit 25 (or 26, as the test chose) is set until a reset,
//   and source 13 is raised; with bit 29 clear the sink is told of a direct update (the DACs keep
//   what direct data wrote, the digital port drives the word its direct data register holds);
// - UC counts down; at 0 the pass ends: UC reloads from UC_Load_B and BC counts down, or, at BC 0,
//   the buffer ends: source 10 (terminal count), UC and BC reload from their A registers, and with
//   Mode_1 bit 16 set the engine stops there;
// - source 12 (update) is raised, and the block's status-push group is pushed.
// A Reset word with bit 3 (8) empties the data FIFO and clears the underflow bits.
//
// Status_1: bit 0 armed (as above); bit 10 busy for a number of ticks after a write of Mode_2 with bit
// 18 (the pre-start strobe), or at all times, as the test chose; bits 25 and 26 the underflow; the FIFO
// state follows the fill level: bit 28 while empty, bit 29 from half the depth, bit 30 while full,
// together with any bits the test sets.
//
// Without an engine start, a test may also let an armed timer update once per period of the hand
// clock (setUpdatePeriod). Sources are raised through the KDX3's interrupt model, and the status-push
// group pushed, after the timer's lock is released: interrupts are levels there and are delivered
// after the register write or the clock step that raised them.
#pragma once

#include <qx/bench/testbench.h>
#include <qx/hw/kdx3Interrupts.h>
#include <qx/hw/outputDataFifo.h>
#include <qx/hw/outputUpdateSink.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace qxhw {

class tStatusPushEndpoint;

class tOutputTimer {
public:
    static constexpr std::uint64_t kCommand1 = 0x00;
    static constexpr std::uint64_t kStatus1 = 0x00;
    static constexpr std::uint64_t kUILoadA = 0x04;
    static constexpr std::uint64_t kUISave = 0x04;
    static constexpr std::uint64_t kUILoadB = 0x08;
    static constexpr std::uint64_t kUCLoadA = 0x0C;
    static constexpr std::uint64_t kUCSave = 0x0C;
    static constexpr std::uint64_t kUCLoadB = 0x10;
    static constexpr std::uint64_t kBCLoadA = 0x14;
    static constexpr std::uint64_t kBCSave = 0x14;
    static constexpr std::uint64_t kBCLoadB = 0x18;
    static constexpr std::uint64_t kMode1 = 0x1C;
    static constexpr std::uint64_t kMode2 = 0x20;
    static constexpr std::uint64_t kPersonal = 0x24;
    static constexpr std::uint64_t kOutputControl = 0x26;
    static constexpr std::uint64_t kReset = 0x34;

    // Command_1.
    static constexpr std::uint32_t kArmBits = 0x05400000;
    static constexpr std::uint32_t kStart = 0x1;
    static constexpr std::uint32_t kSoftwareUpdate = 0x10000;
    static constexpr std::uint32_t kLoadBC = 0x200000;
    static constexpr std::uint32_t kLoadUC = 0x800000;
    static constexpr std::uint32_t kStop = 0x20000000;
    // Reset.
    static constexpr std::uint32_t kResetAll = 0x1;
    static constexpr std::uint32_t kResetFIFO = 0x8;
    // Mode_1 and Mode_2.
    static constexpr std::uint32_t kStopAtTerminalCount = 1u << 16;  // Mode_1
    static constexpr std::uint32_t kExternalUpdates = 1u << 17;      // Mode_1
    static constexpr std::uint32_t kPreStartStrobe = 1u << 18;       // Mode_2
    static constexpr std::uint32_t kHoldSaves = 1u << 26;            // Mode_2
    static constexpr std::uint32_t kFIFOFeeds = 1u << 29;            // Mode_2
    // Status_1.
    static constexpr std::uint32_t kArmed = 0x1;
    static constexpr std::uint32_t kBusy = 1u << 10;
    static constexpr std::uint32_t kUnderflow25 = 1u << 25;
    static constexpr std::uint32_t kUnderflow26 = 1u << 26;
    static constexpr std::uint32_t kFIFOEmpty = 1u << 28;
    static constexpr std::uint32_t kFIFOHalfFull = 1u << 29;
    static constexpr std::uint32_t kFIFOFull = 1u << 30;
    static constexpr std::uint32_t kFIFOStateBits = 0x70000000;
    // Interrupt sources.
    static constexpr std::uint32_t kTerminalCountSource = 10;
    static constexpr std::uint32_t kUpdateSource = 12;
    static constexpr std::uint32_t kUnderflowSource = 13;

    static constexpr std::uint32_t kNever = 0xFFFFFFFF;
    static constexpr std::uint64_t kForever = ~std::uint64_t{0};
    static constexpr std::uint64_t kDefaultTickNanoseconds = 10;
    // Ticks Status_1 bit 10 stays set after the pre-start strobe, by default.
    static constexpr std::uint64_t kDefaultBusyTicks = 100;

    // The file must not be accessed once the timer is gone.
    tOutputTimer(qxbench::tRegisterFile& file, std::uint64_t base);
    ~tOutputTimer();
    tOutputTimer(const tOutputTimer&) = delete;
    tOutputTimer& operator=(const tOutputTimer&) = delete;

    // The parts around the engine (null: none); each must outlive the timer's use.
    void attachFifo(tOutputDataFifo* fifo);
    void attachSink(iOutputUpdateSink* sink);
    void attachInterrupts(tKDX3Interrupts* interrupts, tKDX3Group group);
    void attachStatusPush(tStatusPushEndpoint* endpoint, std::uint32_t group);

    void setArmedAfterReads(std::uint32_t reads);
    // Bits 28-30 of Status_1 shown from now on in place of those of the fill level (others are dropped).
    void setFIFOState(std::uint32_t bits);
    // Updates every period nanoseconds while armed, without a start, the first one a period after the
    // arm (or after this call, when already armed); 0 stops them.
    void setUpdatePeriod(std::uint64_t nanoseconds);
    // Called after each update, outside the timer's lock, on the thread that made it.
    void onUpdate(std::function<void()> listener);
    // A block beside the chip that is paced by this timer (a board FPGA's DACs): called at each update
    // after the chip's own samples and record, before the sources are raised and before the test's
    // listener; nullptr detaches it.
    void attachFollower(std::function<void()> follower);
    void setTickNanoseconds(std::uint64_t nanoseconds);
    // How long Status_1 bit 10 stays set after the pre-start strobe; kForever: it is always set.
    void setBusyTicks(std::uint64_t ticks);
    // The Status_1 bit an underflow sets: 25 or 26.
    void setUnderflowBit(std::uint32_t bit);
    // The test's edges: a start (while armed) and an external update (while running).
    void triggerStart();
    void triggerUpdate();

    bool armed() const;
    bool running() const;
    std::uint32_t updates() const;  // every update since construction
    std::uint32_t underflows() const;
    std::uint32_t statusReads() const;
    std::uint32_t lastCommand() const;
    std::uint32_t updateCounter() const;
    std::uint32_t bufferCounter() const;

private:
    struct tUpdate {
        std::vector<std::uint32_t> samples;
        std::vector<std::uint32_t> sources;
        bool direct = false;
    };
    // What an update hands on outside the lock.
    struct tParts {
        iOutputUpdateSink* sink = nullptr;
        tKDX3Interrupts* interrupts = nullptr;
        tKDX3Group group = tKDX3Group::kAO;
        tStatusPushEndpoint* endpoint = nullptr;
        std::uint32_t pushGroup = 0;
        std::function<void()> listener;
        std::function<void()> follower;
    };

    std::uint32_t readStatus();
    void writeCommand(std::uint32_t value);
    void writeReset(std::uint32_t value);
    void writeMode2(std::uint32_t value);
    void clockMoved(std::uint64_t now);
    // Under the lock.
    std::uint64_t intervalLocked() const;
    void startLocked();
    void updateLocked(tUpdate& update);
    tParts partsLocked() const;
    // Outside the lock.
    void deliver(const tUpdate& update, const tParts& parts);

    mutable std::mutex lock_;
    tOutputDataFifo* fifo_ = nullptr;
    iOutputUpdateSink* sink_ = nullptr;
    tKDX3Interrupts* interrupts_ = nullptr;
    tKDX3Group group_ = tKDX3Group::kAO;
    tStatusPushEndpoint* endpoint_ = nullptr;
    std::uint32_t pushGroup_ = 0;
    std::function<void()> listener_;
    std::function<void()> follower_;

    std::uint32_t delay_ = 0;
    bool armed_ = false;
    bool running_ = false;
    std::uint32_t reads_ = 0;
    std::uint32_t statusReads_ = 0;
    std::uint32_t lastCommand_ = 0;
    std::uint32_t fifoState_ = 0;
    bool fifoStateForced_ = false;
    std::uint64_t period_ = 0;
    std::uint64_t nextPeriodic_ = 0;
    std::uint64_t nextUpdate_ = 0;
    std::uint64_t tick_ = kDefaultTickNanoseconds;
    std::uint64_t busyTicks_ = kDefaultBusyTicks;
    std::uint64_t busyUntil_ = 0;
    std::uint32_t underflowBit_ = kUnderflow25;
    std::uint32_t sticky_ = 0;

    std::uint32_t uiLoadB_ = 0;
    std::uint32_t ucLoadA_ = 0;
    std::uint32_t ucLoadB_ = 0;
    std::uint32_t bcLoadA_ = 0;
    std::uint32_t mode1_ = 0;
    std::uint32_t mode2_ = 0;
    std::uint32_t outputControl_ = 0;
    std::uint32_t uc_ = 0;
    std::uint32_t bc_ = 0;
    std::uint32_t heldUC_ = 0;
    std::uint32_t heldBC_ = 0;
    std::uint32_t updates_ = 0;
    std::uint32_t underflows_ = 0;
    std::uint64_t clockToken_;
};

}  // namespace qxhw
