// A serial NOR flash behind configuration port 0's window, as the calibration flash of the flash
// boards is wired: every window access is one SPI transaction whose command, address bit count and
// data bit count the port's registers hold at that moment (read prefix and read mode for reads,
// write prefix and write mode for writes), and whose address is the window's target plus the offset.
//
// Commands: 0x03 read a byte (24 address bits, 8 data bits), 0x05 read the status register (0, 8),
// 0x06 set the write-enable latch (0, 0), 0x02 program a byte (24, 8: clears bits only), 0x20 erase
// the 4 KB sector of the address (24, 0: every byte to 0xFF), 0x50 enable a status-register write
// (0, 0), 0x01 write the status register (0, 8: right after 0x50). Status bit 0 busy, bit 1 the
// write-enable latch, bits 2-4 block protection: 0 none, 7 (0x1C) the whole array, k in 1..6 the top
// 1/2^(7-k) of it.
//
// A program or erase needs the write-enable latch (which it clears) and an unprotected address, and
// the chip not busy; one that lacks any is ignored, as the chip would, and counted as refused. After
// each program and erase the status register shows busy for the set number of status reads. A
// programming of the port the chip does not know (mode, bus settings, command or bit counts) or an
// address past its end is a recorded failure.
//
// A power cut after the n-th program or erase from the moment it is armed drops every later change
// (programs, erases, status writes) while reads go on answering what the chip holds.
#pragma once

#include <qx/hw/configPorts.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxhw {

class tSpiFlash : public iPortDevice {
public:
    static constexpr std::uint32_t kSectorSize = 4096;
    static constexpr std::uint8_t kBusy = 0x01;
    static constexpr std::uint8_t kWriteEnabled = 0x02;
    static constexpr std::uint8_t kProtectionBits = 0x1C;
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};

    // One transaction as the chip saw it.
    struct tTransaction {
        bool write;
        std::uint8_t command;
        std::uint32_t address;  // 0 for commands without address bits
        std::uint8_t data;      // the byte written or answered
        bool operator==(const tTransaction&) const = default;
    };

    // Erased (0xFF) and fully protected, as a chip comes up.
    explicit tSpiFlash(std::size_t size);

    std::uint64_t windowRead(const tPortState& port, std::uint32_t address, std::uint8_t width) override;
    void windowWrite(const tPortState& port, std::uint32_t address, std::uint8_t width, std::uint64_t value) override;

    std::vector<std::uint8_t>& bytes() { return bytes_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::uint8_t statusRegister() const;
    void setStatusRegister(std::uint8_t value) { protection_ = value & kProtectionBits; }

    // Status reads that show busy after each program and erase (kForever: busy from the next one on
    // for ever).
    void setBusyPolls(std::uint32_t polls) { busyPolls_ = polls; }
    // Arms the cut: the n-th program or erase from now still lands, every change after it is dropped.
    void cutPowerAfter(std::uint64_t changes);
    void restorePower();
    bool powered() const { return cutAfter_ != 0; }

    // Programs and erases that changed the chip, and commands ignored (no latch, protected, busy).
    std::uint64_t programs() const { return programs_; }
    std::uint64_t erases() const { return erases_; }
    std::uint64_t refused() const { return refused_; }
    std::uint64_t transactions() const { return transactions_; }

    // Records every transaction from now on until taken with stopLog.
    void startLog();
    std::vector<tTransaction> stopLog();

private:
    bool speaksFormat(const tPortState& port, std::uint32_t mode) const;
    bool inside(std::uint32_t address);
    bool isProtected(std::uint32_t address) const;
    // A program or erase the chip accepts: the latch is taken and the busy time starts. False when
    // it is refused.
    bool startChange(std::uint32_t address);
    // Whether a change that started may land (false once the power is cut).
    bool landChange();
    void record(bool write, std::uint8_t command, std::uint32_t address, std::uint8_t data);

    std::vector<std::uint8_t> bytes_;
    std::uint8_t protection_ = kProtectionBits;
    bool writeEnabled_ = false;
    bool statusWriteEnabled_ = false;
    std::uint32_t busyPolls_ = 0;
    std::uint32_t busyLeft_ = 0;
    std::uint64_t cutAfter_ = kNever;  // changes left before the cut; 0: the power is cut
    std::uint64_t programs_ = 0;
    std::uint64_t erases_ = 0;
    std::uint64_t refused_ = 0;
    std::uint64_t transactions_ = 0;
    bool logging_ = false;
    std::vector<tTransaction> log_;
};

}  // namespace qxhw
