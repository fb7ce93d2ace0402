// The 8-bit board FPGA of a virtual Quenta or Malvora board: a device on configuration port 1 of the
// bridge that the bridge reaches through the port's memory window, one SPI transfer per byte. It
// answers only while the port is in SPI mode with the FPGA's transfer format (bus settings 0x0404440C
// apart from bit 30, read mode 0x08060102, write mode 0x08060002, write prefix 3 and read prefix 0);
// otherwise reads give 0xFF and writes are lost. The device address is the FPGA register address.
//
// Its registers: 256 bytes. The date stamps at 0x00-0x0B are the identity the test sets, the scratch
// at 0x0C and every other plain register read back what was written. At the addresses with two sides
// (control written, status read) writes are recorded and reads answer what the test set; a write hook
// on an address lets a later model raise busy or done bits.
//
// The analog input's channel list (channel order 0x0D, channel configuration 0x0E, clear 0x0F) is kept
// as a scan list. After each write of those three addresses the FPGA is busy for as many reads of 0x0E
// as the test chose (bit 2 set on top of the read side; none by default, or for ever), as the Malvora
// FPGA is while it takes a channel.
//
// The temperature sensor: a write with bit 0 set to 0x17 starts a conversion, which clears the done
// bit (bit 1 of 0x17's read side) and raises it after as many reads of 0x17 as the test chose (none
// by default: the first poll sees it; or never). The reading is the data pair at 0x18 (high byte) and
// 0x19 (low byte), which the test sets.
//
// Its clock manager answers at the clock-manager register 0x1C (bits 2, 3, 6 and 7 of the read side):
// a write of 1 turns it on (bit 2) and clears bit 3, a write of 2 restarts it (bit 3 rises after the
// restart polls the test chose), 0x10 holds its lock in reset (bit 6 set, the lock bit 7 cleared) and
// 0x20 releases it: bit 7 rises after the lock polls the test chose (kForever: never), reads of 0x1C
// counted.
//
// Its FIFO overflow: the test raises it; the interrupt status 0x1A then reads bit 0 until a write of
// 4 acknowledges it. Its interrupt control (0x1A written) enables the overflow interrupt with 0x10
// and disables it with 8; while the overflow is pending and enabled the FPGA asserts its interrupt
// line, which the board wires to the bridge's I/O line 0.
#pragma once

#include <qx/hw/configPorts.h>
#include <qx/hw/fpgaScanList.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace qxhw {

struct tQuentaFpgaContents {
    // Year, month, day, hour of the signature, the revision and the oldest compatible revision.
    std::array<std::uint8_t, 4> signature{0x24, 0x03, 0x15, 0x10};
    std::array<std::uint8_t, 4> revision{0x24, 0x05, 0x02, 0x09};
    std::array<std::uint8_t, 4> oldestCompatibleRevision{0x23, 0x11, 0x20, 0x08};
    // The addresses with two sides: channel configuration, FIFO, calibration, temperature sensor,
    // interrupts, acquisition and clock-manager control.
    std::vector<std::uint8_t> twoSided{0x0E, 0x14, 0x15, 0x17, 0x1A, 0x1B, 0x1C};

    // The Malvora FPGA: the same identity block; 0x15 and 0x16 are plain (AI configuration and sources).
    static tQuentaFpgaContents malvora();
};

class tQuentaFpga : public iPortDevice {
public:
    static constexpr std::uint32_t kRegisters = 256;
    static constexpr std::uint8_t kUnanswered = 0xFF;
    static constexpr std::uint8_t kChannelOrder = 0x0D;
    static constexpr std::uint8_t kChannelConfig = 0x0E;
    static constexpr std::uint8_t kClearChannelOrder = 0x0F;
    static constexpr std::uint8_t kBusy = 0x04;
    static constexpr std::uint32_t kBusyForever = 0xFFFFFFFF;
    static constexpr std::uint8_t kTemperatureControl = 0x17;
    static constexpr std::uint8_t kTemperatureHigh = 0x18;
    static constexpr std::uint8_t kTemperatureLow = 0x19;
    static constexpr std::uint8_t kConversionStart = 0x01;
    static constexpr std::uint8_t kConversionDone = 0x02;
    static constexpr std::uint32_t kConversionNeverDone = 0xFFFFFFFF;
    static constexpr std::uint32_t kForever = 0xFFFFFFFF;
    static constexpr std::uint8_t kInterrupts = 0x1A;
    static constexpr std::uint8_t kAcquisitionControl = 0x1B;
    static constexpr std::uint8_t kClockManager = 0x1C;
    // Clock-manager status bits.
    static constexpr std::uint8_t kClockManagerOn = 0x04;
    static constexpr std::uint8_t kClockManagerRestarted = 0x08;
    static constexpr std::uint8_t kLockInReset = 0x40;
    static constexpr std::uint8_t kLocked = 0x80;
    using tWriteHook = std::function<void(std::uint8_t value)>;

    explicit tQuentaFpga(const tQuentaFpgaContents& contents = {});

    // Whether a transfer through this port would reach the FPGA now.
    static bool speaksFormat(const tPortState& port);

    std::uint64_t windowRead(const tPortState& port, std::uint32_t address, std::uint8_t width) override;
    void windowWrite(const tPortState& port, std::uint32_t address, std::uint8_t width, std::uint64_t value) override;

    // Read side of an address (for a plain register: its content). Bit 0 of the interrupt status
    // sets or clears the overflow without raising the line.
    void setReadSide(std::uint8_t address, std::uint8_t value);
    // What a read of the address answers now, without a transfer.
    std::uint8_t readSide(std::uint8_t address) const;
    // Every byte written to the address through the port, oldest first.
    std::vector<std::uint8_t> writesAt(std::uint8_t address) const;
    // Called with each byte written to the address, after it is recorded (and stored, for a plain one).
    void onWrite(std::uint8_t address, tWriteHook hook);
    // Transfers answered, and those lost because the port was not set up for the FPGA.
    std::uint64_t transfers() const;
    std::uint64_t lostTransfers() const;

    const tFpgaScanList& scanList() const { return scanList_; }
    // Reads of 0x0E that show the busy bit after each channel-list write (kBusyForever: all of them).
    void setBusyReads(std::uint32_t reads);
    // Reads of 0x0E that showed the busy bit.
    std::uint64_t busyReads() const;

    // The sensor's reading: high byte at 0x18, low byte at 0x19.
    void setTemperature(std::uint8_t high, std::uint8_t low);
    // Reads of 0x17 after a start that still show the conversion running (kConversionNeverDone: all).
    void setConversionPolls(std::uint32_t polls);
    // Reads of 0x17 since the FPGA was made.
    std::uint64_t conversionPolls() const;

    // Reads of 0x1C after a restart (a write of 2) before bit 3 rises, and after a lock release (a
    // write of 0x20) before bit 7 rises; kForever: never. Both 0 by default.
    void setRestartPolls(std::uint32_t polls);
    void setLockPolls(std::uint32_t polls);

    // The FIFO overflows: bit 0 of the interrupt status, and the interrupt line while enabled.
    void raiseOverflow();
    bool overflowPending() const;
    bool interruptAsserted() const;
    // Called, outside the FPGA's lock, each time the interrupt line becomes asserted; null: nobody.
    void setInterruptLine(std::function<void()> line);

private:
    void takeChannelListWrite(std::uint8_t address, std::uint8_t value);
    void takeTemperatureWrite(std::uint8_t value);
    std::uint8_t pollTemperature();
    // Under the lock; each returns whether the interrupt line became asserted.
    void takeClockManagerWrite(std::uint8_t value);
    std::uint8_t readClockManager();
    bool takeInterruptControlWrite(std::uint8_t value);
    bool assertedLocked() const { return overflow_ && overflowEnabled_; }

    mutable std::mutex lock_;
    std::array<std::uint8_t, kRegisters> readSide_{};
    std::array<bool, kRegisters> twoSided_{};
    std::map<std::uint8_t, std::vector<std::uint8_t>> writes_;
    std::map<std::uint8_t, tWriteHook> hooks_;
    std::uint64_t transfers_ = 0;
    std::uint64_t lost_ = 0;
    tFpgaScanList scanList_;
    std::uint32_t busyReadsPerWrite_ = 0;
    std::uint32_t busyLeft_ = 0;
    std::uint64_t busyReadsSeen_ = 0;
    std::uint32_t conversionPolls_ = 0;
    std::uint32_t conversionLeft_ = 0;
    bool converting_ = false;
    std::uint64_t temperaturePolls_ = 0;
    std::uint32_t restartPolls_ = 0;
    std::uint32_t lockPolls_ = 0;
    bool restarting_ = false;
    std::uint32_t restartLeft_ = 0;
    bool locking_ = false;
    std::uint32_t lockLeft_ = 0;
    bool overflow_ = false;
    bool overflowEnabled_ = false;
    std::function<void()> line_;
};

}  // namespace qxhw
