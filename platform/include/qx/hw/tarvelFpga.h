// The analog-output FPGA of a virtual Tarvel board: a window of 0x8000 bytes at BAR offset 0x38000.
// - 0x010, FIFO status: reads give bits 20-22 from the sample FIFO's fill level (20 empty, 21 at least
//   half the depth, 22 full), with any bits 18-31 the test sets and the fill level in bits 0-17; a
//   write with bit 24 empties the sample FIFO; every write is recorded;
// - 0x014, reset strobes: 8 empties the sample FIFO, 2 begins a channel order, 4 ends it (the order
//   takes effect); bits 5, 6 and 7 are the FIFO-mode strobes, only recorded; every write is recorded;
// - 0x018, channel order: between the strobes 2 and 4 each write appends bits 0-5 to the order;
// - 0x01C, latched FIFO count: the sample FIFO's fill level;
// - 0x030 + 4i, the 64 DAC registers: a write is channel i's direct data; a read gives the DAC shadow,
//   the low 16 bits of the last code the channel was given (its direct data, or the sample of a timed
//   update);
// - 0x130: reads give the bank status the test sets; a write to any of the 16 software-update strobes
//   (0x130 ... 0x16C) updates the DACs of every bank whose bit is set, hardware-timed banks excepted,
//   from their direct data;
// - 0x170 + 4b, bank b's hardware-timed flag (bit 0), kept as written;
// - 0x2000-0x25FC, the FPGA's own status-push endpoint (tStatusPushEndpoint over the window, 4 groups of
//   8 entries);
// - 0x4000, the sample FIFO's port: 16-bit writes, each kept in the FIFO (a write to a full FIFO is
//   lost and counted). It is also offset 0 of the stream circuit's window (BAR 0x3C000): one register
//   file, so both windows reach the same port.
// Every other register stores what is written and reads it back (the common registers among them).
//
// Pacing. Attached to the KDX3's analog-output out-timer (follow()), at each of its updates the FPGA
// moves one sample per channel of its order from the sample FIFO to the channel's DAC (fewer after an
// underflow, which is counted), flips bit 0 of its update word and pushes status-push group 1 with that
// word as the group's first data word (header and trailer carry the group's new push count). A bank
// strobe flips the bank bits of its bank word and pushes group 0 likewise, at once or, as the test
// chooses, after a number of clock nanoseconds or never (the record then carries the word as it stands
// when it is written). A control write with the request bit pushes that group once with its word. A test may hold the update pushes back (a late
// update: the record is written at release, with the word as it stands then) or drop some.
#pragma once

#include <qx/bench/testbench.h>
#include <qx/hw/statusPushEndpoint.h>

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace qxhw {

class tOutputTimer;

struct tTarvelFpgaIdentity {
    std::uint32_t signature = 0x20247A0E;
    std::uint32_t revision = 0x24020611;
    std::uint32_t oldestCompatibleRevision = 0x23050109;
};

class tTarvelFpga {
public:
    static constexpr std::uint32_t kWindowOffset = 0x38000;  // in the BAR
    static constexpr std::uint32_t kWindowSize = 0x8000;
    static constexpr std::uint32_t kStreamCircuitOffset = 0x3C000;  // in the BAR: window offset 0x4000
    // Window offsets.
    static constexpr std::uint32_t kFifoStatus = 0x010;
    static constexpr std::uint32_t kReset = 0x014;
    static constexpr std::uint32_t kOrderConfig = 0x018;
    static constexpr std::uint32_t kLatchedFifoCount = 0x01C;
    static constexpr std::uint32_t kDacs = 0x030;
    static constexpr std::uint32_t kBankStatus = 0x130;
    static constexpr std::uint32_t kStrobes = 0x130;
    static constexpr std::uint32_t kHardwareTimed = 0x170;
    static constexpr std::uint32_t kFifoPort = 0x4000;
    static constexpr std::uint32_t kDacCount = 64;
    static constexpr std::uint32_t kStrobeCount = 16;
    static constexpr std::uint32_t kBankCount = 16;
    static constexpr std::uint32_t kCountMask = 0x3FFFF;
    // FIFO status bits.
    static constexpr std::uint32_t kFifoEmpty = 1u << 20;
    static constexpr std::uint32_t kFifoHalfFull = 1u << 21;
    static constexpr std::uint32_t kFifoFull = 1u << 22;
    static constexpr std::uint32_t kFifoClear = 1u << 24;
    // Reset strobes.
    static constexpr std::uint32_t kBeginOrder = 0x2;
    static constexpr std::uint32_t kEndOrder = 0x4;
    static constexpr std::uint32_t kResetFifo = 0x8;
    static constexpr std::size_t kSampleFifoDepth = 8192;
    // The status-push groups the FPGA pushes: the banks' strobes and the timed updates.
    static constexpr std::uint32_t kBankGroup = 0;
    static constexpr std::uint32_t kUpdateGroup = 1;
    static constexpr std::uint32_t kEndpointGroups = 4;
    static constexpr std::uint32_t kEndpointEntries = 8;

    // Loads the identity words and hooks the registers above into bar, which must hold the window.
    // Banks are dacsPerBank consecutive channels from channel 0. The bar must not be accessed once the
    // FPGA is gone.
    explicit tTarvelFpga(qxbench::tRegisterFile& bar, const tTarvelFpgaIdentity& identity = {},
                         std::uint32_t dacsPerBank = 4);
    ~tTarvelFpga();
    tTarvelFpga(const tTarvelFpga&) = delete;
    tTarvelFpga& operator=(const tTarvelFpga&) = delete;

    // Paces the FPGA by the out-timer's updates (nullptr: no longer).
    void follow(tOutputTimer* timer);
    tStatusPushEndpoint& statusPush() { return statusPush_; }

    // Status bits outside the count (bits 18-31) that reads of 0x010 show besides the fill level's.
    void setFifoStatus(std::uint32_t bits);
    std::vector<std::uint32_t> fifoStatusWrites() const;
    std::vector<std::uint32_t> resetWrites() const;
    void setBankStatus(std::uint32_t value);
    // The last word written to DAC i's direct data and to strobe i; every strobe write, as (strobe, word).
    std::uint32_t dac(std::uint32_t i) const;
    std::uint32_t strobe(std::uint32_t i) const;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> strobeWrites() const;
    // The code DAC i outputs: set by a strobe of its bank or by a timed update.
    std::uint16_t output(std::uint32_t i) const;
    bool hardwareTimed(std::uint32_t bank) const;
    std::vector<std::uint32_t> hardwareTimedWrites() const;  // as (bank << 16) | word
    // The channel order in effect (the last one the strobe 4 ended).
    std::vector<std::uint32_t> order() const;
    // The samples in the FIFO, oldest first; emptying it also clears the latched count.
    std::vector<std::uint16_t> fifoSamples() const;
    void emptyFifo();
    std::uint32_t updates() const;
    std::uint32_t underflows() const;
    std::uint32_t overflows() const;
    // The words groups 1 and 0 carry.
    std::uint32_t updateWord() const;
    std::uint32_t bankWord() const;

    // The pushes of timed updates: while held, an update's record is not written; release() writes one
    // record with the word as it stands and ends the hold. dropPushes(n): the next n are never written.
    // delayPushes(t, n): the records of the next n updates are written t clock nanoseconds after their
    // update, each with its update's word and in update order (a late update that the clock delivers
    // while the driver waits).
    void delayPushes(std::uint64_t nanoseconds, std::uint32_t count = 1);
    void holdPushes();
    bool release();
    void dropPushes(std::uint32_t count);
    std::uint32_t heldPushes() const;

    // One timed update, as the out-timer's update makes it.
    void update();

    // The group-0 record of each later bank strobe comes this many clock nanoseconds after the strobe
    // (0: at once, kNever: never); the bank word itself flips at the strobe.
    static constexpr std::uint64_t kNever = UINT64_MAX;
    void setBankPushDelay(std::uint64_t nanoseconds);
    // Bank records due but not yet written.
    std::size_t pendingBankPushes() const;

private:
    std::uint32_t count() const { return static_cast<std::uint32_t>(samples_.size()) & kCountMask; }
    std::uint32_t fillBitsLocked() const;
    std::uint32_t strobeLocked(std::uint32_t mask);
    void pushRequested(std::uint32_t group);
    void clockMoved(std::uint64_t now);

    const std::uint32_t dacsPerBank_;
    tStatusPushEndpoint statusPush_;
    tOutputTimer* timer_ = nullptr;
    mutable std::mutex lock_;
    std::uint32_t fifoStatus_ = 0;
    std::uint32_t bankStatus_ = 0;
    std::vector<std::uint32_t> fifoStatusWrites_;
    std::vector<std::uint32_t> resetWrites_;
    std::array<std::uint32_t, kDacCount> dacs_{};
    std::array<std::uint16_t, kDacCount> shadows_{};
    std::array<std::uint16_t, kDacCount> outputs_{};
    std::array<std::uint32_t, kStrobeCount> strobes_{};
    std::array<std::uint32_t, kBankCount> hardwareTimed_{};
    std::vector<std::uint32_t> hardwareTimedWrites_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> strobeWrites_;
    std::deque<std::uint16_t> samples_;
    std::vector<std::uint32_t> order_;
    std::vector<std::uint32_t> loading_;
    bool loadingOrder_ = false;
    std::uint32_t updates_ = 0;
    std::uint32_t underflows_ = 0;
    std::uint32_t overflows_ = 0;
    std::uint32_t updateWord_ = 0;
    std::uint32_t bankWord_ = 0;
    bool holding_ = false;
    std::uint32_t held_ = 0;
    std::uint32_t drops_ = 0;
    std::uint32_t delayedPushes_ = 0;
    std::uint64_t pushDelay_ = 0;
    std::deque<std::pair<std::uint64_t, std::uint32_t>> updatePushesDue_;  // (clock time, word), oldest first
    std::uint64_t bankPushDelay_ = 0;
    std::deque<std::uint64_t> bankPushesDue_;  // clock times, oldest first
    std::uint64_t clockListener_ = 0;
};

}  // namespace qxhw
