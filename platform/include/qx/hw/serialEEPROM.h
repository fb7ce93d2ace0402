// A serial EEPROM (2048 bytes by default) on a configuration port in SPI mode. Each window access is
// one SPI transaction, made from the port's registers as the bridge holds them at that moment: the
// command prefix (bits 7:0 of the prefix register for writes, bits 23:16 for reads), the address
// (the window's target plus the offset; sent only when the transaction has address bits) and one
// data byte. The chip knows:
//   0x03 read      (16 address bits): the byte at the address;
//   0x05 status    (no address):      bit 0 busy, bit 1 write-enable latch;
//   0x06 write enable (no address):   sets the latch;
//   0x02 write     (16 address bits): stores the byte, clears the latch, busy for a while.
// It answers only the SPI timing and the transaction formats it is wired for (the bus settings, the
// read and write modes below); any other programming, a write without the latch, a command while it
// is busy, a byte address past its end or an access wider than a byte is a recorded failure and
// changes nothing. Tests fill and inspect the bytes directly.
#pragma once

#include <qx/hw/configPorts.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxhw {

class tSerialEEPROM : public iPortDevice {
public:
    static constexpr std::uint8_t kRead = 0x03;
    static constexpr std::uint8_t kReadStatus = 0x05;
    static constexpr std::uint8_t kWriteEnable = 0x06;
    static constexpr std::uint8_t kWrite = 0x02;
    static constexpr std::uint8_t kBusy = 0x01;
    static constexpr std::uint8_t kWriteEnabled = 0x02;

    explicit tSerialEEPROM(std::size_t size = 2048, std::uint8_t fill = 0xFF) : bytes_(size, fill) {}

    std::uint64_t windowRead(const tPortState& port, std::uint32_t address, std::uint8_t width) override;
    void windowWrite(const tPortState& port, std::uint32_t address, std::uint8_t width, std::uint64_t value) override;

    std::vector<std::uint8_t>& bytes() { return bytes_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

    // Status reads that show the chip busy after each write (kForever: it never ends).
    void setBusyPolls(std::uint32_t polls) { busyPolls_ = polls; }
    // The next count writes to the address leave the byte as it was (a worn cell).
    void dropWrites(std::uint32_t address, std::uint32_t count) {
        droppedAddress_ = address;
        droppedWrites_ = count;
    }

    // Transactions the chip took (every window access that reached it), status reads among them, and
    // bytes written.
    std::uint64_t transactions() const { return transactions_; }
    std::uint64_t statusReads() const { return statusReads_; }
    std::uint64_t bytesWritten() const { return bytesWritten_; }

private:
    bool acceptable(const tPortState& port, std::uint8_t width, const char* direction);
    bool inside(std::uint32_t address);

    std::vector<std::uint8_t> bytes_;
    std::uint32_t busyPolls_ = 0;
    std::uint32_t busyLeft_ = 0;
    bool latch_ = false;
    std::uint32_t droppedAddress_ = 0;
    std::uint32_t droppedWrites_ = 0;
    std::uint64_t transactions_ = 0;
    std::uint64_t statusReads_ = 0;
    std::uint64_t bytesWritten_ = 0;
};

}  // namespace qxhw
