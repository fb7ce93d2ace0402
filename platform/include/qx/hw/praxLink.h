// The link to a PRAX signal-conditioning accessory on a virtual KDX3: the board-services block's
// accessory registers and the digital-output block's accessory enable.
//
// Board services: serial data out (0x10, written 8 bits), serial data in (0x10, read 8 bits: what
// the test sets as the accessory's answer), the control register (0x12, 8 bits, reads back what was
// written but bit 6), the output enable (0x14, 8 bits, reads back) and the status (0x16, read 8 bits:
// bit 0 busy). A control write with bit 6 (start) makes the transfer busy for kBusyNanoseconds of
// the hand clock; bit 6 itself is a strobe and reads back 0. Control bit 0 (the software clock) is
// the accessory's signal that PFI 10 carries with output select 11. The DO block's accessory enable
// (DO 0x00, written 8 bits, bits 0-2) is recorded.
#pragma once

#include <qx/bench/testbench.h>
#include <qx/hw/digitalLines.h>

#include <cstdint>
#include <mutex>

namespace qxhw {

class tPRAXLink {
public:
    static constexpr std::uint64_t kSerialDataOut = 0x10;  // board services, write
    static constexpr std::uint64_t kSerialDataIn = 0x10;   // board services, read
    static constexpr std::uint64_t kControl = 0x12;
    static constexpr std::uint64_t kOutputEnable = 0x14;
    static constexpr std::uint64_t kStatus = 0x16;     // board services, read
    static constexpr std::uint64_t kDIOEnable = 0x00;  // DO block, write

    static constexpr std::uint8_t kStart = 0x40;
    static constexpr std::uint8_t kClock = 0x01;
    static constexpr std::uint8_t kBusy = 0x01;
    static constexpr std::uint64_t kBusyNanoseconds = 8000;

    // brdServices, doBlock: the blocks' windows in the file; the lines carry the accessory's signal.
    tPRAXLink(qxbench::tRegisterFile& file, std::uint64_t brdServices, std::uint64_t doBlock, tDigitalLines& lines);
    tPRAXLink(const tPRAXLink&) = delete;
    tPRAXLink& operator=(const tPRAXLink&) = delete;

    // The accessory's answer, read from serial data in.
    void setSerialDataIn(std::uint8_t value);

    std::uint8_t serialDataOut() const;
    std::uint8_t control() const;
    std::uint8_t outputEnable() const;
    std::uint8_t dioEnable() const;
    // Starts seen (control writes with bit 6) since construction.
    std::uint32_t starts() const;
    bool busy() const;

private:
    void controlWritten(std::uint8_t value);

    tDigitalLines& lines_;
    mutable std::mutex lock_;
    std::uint8_t dataOut_ = 0;
    std::uint8_t dataIn_ = 0;
    std::uint8_t control_ = 0;
    std::uint8_t outputEnable_ = 0;
    std::uint8_t dioEnable_ = 0;
    std::uint32_t starts_ = 0;
    std::uint64_t busyUntil_ = 0;
};

}  // namespace qxhw
