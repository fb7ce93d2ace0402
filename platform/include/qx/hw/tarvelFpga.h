// The analog-output FPGA of a virtual Tarvel board: a window of 0x8000 bytes at BAR offset 0x38000.
// - 0x030 + 4i, the 64 DAC registers: a write sets the DAC, a read gives back its low 16 bits;
// - 0x010, FIFO status: reads give the status bits the test sets (bits 20-22: the FIFO's states) with
//   the latched count in bits 0-17; writes (start, clear) are recorded;
// - 0x130: reads give the bank status the test sets; writes are software-update strobe 0 (0x134 ...
//   0x16C are strobes 1-15);
// - 0x1C, latched FIFO count: the number of samples the FIFO port took;
// - 0x4000, the FIFO port: 16-bit writes, each counted and kept. It is also offset 0 of the stream
//   circuit's window (BAR 0x3C000): one register file, so both windows reach the same port.
// Every other register stores what is written and reads it back (the common registers among them).
#pragma once

#include <qx/bench/testbench.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace qxhw {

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
    static constexpr std::uint32_t kLatchedFifoCount = 0x01C;
    static constexpr std::uint32_t kDacs = 0x030;
    static constexpr std::uint32_t kBankStatus = 0x130;
    static constexpr std::uint32_t kStrobes = 0x130;
    static constexpr std::uint32_t kFifoPort = 0x4000;
    static constexpr std::uint32_t kDacCount = 64;
    static constexpr std::uint32_t kStrobeCount = 16;
    static constexpr std::uint32_t kCountMask = 0x3FFFF;

    // Loads the identity words and hooks the registers above into bar, which must hold the window. The
    // bar must not be accessed once the FPGA is gone.
    explicit tTarvelFpga(qxbench::tRegisterFile& bar, const tTarvelFpgaIdentity& identity = {});
    tTarvelFpga(const tTarvelFpga&) = delete;
    tTarvelFpga& operator=(const tTarvelFpga&) = delete;

    // Status bits outside the count (bits 18-31) that reads of 0x010 show.
    void setFifoStatus(std::uint32_t bits);
    std::vector<std::uint32_t> fifoStatusWrites() const;
    void setBankStatus(std::uint32_t value);
    // The last word written to DAC i and to strobe i; every strobe write, as (strobe, word).
    std::uint32_t dac(std::uint32_t i) const;
    std::uint32_t strobe(std::uint32_t i) const;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> strobeWrites() const;
    // The samples the FIFO port took, oldest first; emptying it also clears the latched count.
    std::vector<std::uint16_t> fifoSamples() const;
    void emptyFifo();

private:
    std::uint32_t count() const { return static_cast<std::uint32_t>(samples_.size()) & kCountMask; }

    mutable std::mutex lock_;
    std::uint32_t fifoStatus_ = 0;
    std::uint32_t bankStatus_ = 0;
    std::vector<std::uint32_t> fifoStatusWrites_;
    std::array<std::uint32_t, kDacCount> dacs_{};
    std::array<std::uint32_t, kStrobeCount> strobes_{};
    std::vector<std::pair<std::uint32_t, std::uint32_t>> strobeWrites_;
    std::vector<std::uint16_t> samples_;
};

}  // namespace qxhw
