// The board FPGA of a virtual Solvander board: a window of 0x20000 bytes at BAR offset 0x40000 with
// the common registers at 0x000, flash control at 0x010, the clock pass FETs at 0x100, the health
// monitor at 0x200, the temperature-sensor interface at 0x210 and the acquisition block at 0x1000.
// Where the FPGA has a write side and a read side at one address (acquisition channel config, trigger,
// acquisition control, interrupts and calibration; the pass FETs; the temperature sensors), writes go
// to the write side, which the test inspects, and reads answer from the read side, which the test sets.
// Every other register stores what is written and reads it back (the scratch register among them).
// The acquisition block's channel list (channel order at 0x1000, channel configuration at 0x1004, the
// clear strobe at 0x1008) is kept as a scan list.
//
// After each write of the acquisition control (0x1010) the acquisition status at the same address
// reads bit 0 (busy) for as many reads as the test chose (none by default; kForever: for ever); after
// each write of the analog-trigger select (0x100C) its status at the same address reads bit 8 (busy)
// the same way.
//
// Its FIFO overflow: the test raises it; the FPGA reports it in the status word its own endpoint
// pushes (bit 3 of the byte at the MSI base address, 0x2208 bits 7:0, of the pushed block, behind the
// chip's group words), through the bridge, while the overflow is pending, its interrupt is enabled
// (bit 9 of the interrupt register 0x1014; bit 10 disables it) and the endpoint's MSI is on (0x2204:
// bit 0 on, bit 1 off). Bit 8 of the interrupt register acknowledges it. It is a level: one the
// bridge refused goes with the next hand-back of the word buffer.
#pragma once

#include <qx/bench/testbench.h>
#include <qx/hw/drevokBridge.h>
#include <qx/hw/fpgaScanList.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace qxhw {

struct tSolvanderFpgaIdentity {
    std::uint32_t signature = 0x20245A0C;
    std::uint32_t revision = 0x24031512;
    std::uint32_t oldestCompatibleRevision = 0x23110108;
};

class tSolvanderFpga {
public:
    static constexpr std::uint32_t kWindowOffset = 0x40000;  // in the BAR
    static constexpr std::uint32_t kWindowSize = 0x20000;
    // Window offsets.
    static constexpr std::uint32_t kSignature = 0x000;
    static constexpr std::uint32_t kRevision = 0x004;
    static constexpr std::uint32_t kOldestCompatibleRevision = 0x008;
    static constexpr std::uint32_t kScratch = 0x00C;
    static constexpr std::uint32_t kAcquisition = 0x1000;
    static constexpr std::uint32_t kChannelOrder = kAcquisition + 0x00;
    static constexpr std::uint32_t kChannelConfig = kAcquisition + 0x04;
    static constexpr std::uint32_t kClearChannelOrder = kAcquisition + 0x08;
    static constexpr std::uint32_t kCalibration = kAcquisition + 0x20;    // control written, status read
    static constexpr std::uint32_t kTriggerConfig = kAcquisition + 0x0C;  // status read
    static constexpr std::uint32_t kTriggerBusy = 0x100;
    static constexpr std::uint32_t kAcquisitionControl = kAcquisition + 0x10;  // status read
    static constexpr std::uint32_t kInterruptControl = kAcquisition + 0x14;    // status read
    static constexpr std::uint32_t kMSIControl = 0x2204;
    static constexpr std::uint32_t kMSIBaseAddress = 0x2208;
    static constexpr std::uint32_t kForever = 0xFFFFFFFF;
    static constexpr std::uint8_t kOverflowBit = 0x08;
    // What the chip's group words are at a push: the eleven words it would push itself.
    using tChipWords = std::function<std::array<std::uint16_t, 11>()>;

    // The temperature-sensor interface: three sensors, control written and status read at 0x210 + 4i;
    // a status word's bits 0-9 are the sensor's reading.
    static constexpr std::uint32_t kTemperatureSensors = 0x210;
    static constexpr std::uint32_t kTemperatureSensorCount = 3;

    // Loads the identity words and hooks the two-sided addresses of bar, which must hold the window.
    // The bar must not be accessed once the FPGA is gone.
    explicit tSolvanderFpga(qxbench::tRegisterFile& bar, const tSolvanderFpgaIdentity& identity = {});
    // Gives up the bridge.
    ~tSolvanderFpga();
    tSolvanderFpga(const tSolvanderFpga&) = delete;
    tSolvanderFpga& operator=(const tSolvanderFpga&) = delete;

    // The addresses with two sides (window offsets).
    static const std::vector<std::uint32_t>& twoSidedOffsets();

    // Read side of a two-sided address; a plain register's stored value for any other.
    void setReadSide(std::uint32_t windowOffset, std::uint32_t value);
    // The status word of temperature sensor `sensor` (0 to 2), as the interface's reads answer it.
    void setTemperatureWord(std::uint32_t sensor, std::uint32_t word);
    // Every word written to a two-sided address, oldest first.
    std::vector<std::uint32_t> writesAt(std::uint32_t windowOffset) const;
    // The stored word of a plain register (the scratch, say), as a read would return it.
    std::uint32_t stored(std::uint32_t windowOffset) const;

    const tFpgaScanList& scanList() const { return scanList_; }

    // Reads of the acquisition status that show bit 0 after each write of the acquisition control.
    void setAcquisitionBusyReads(std::uint32_t reads);
    // Reads of the acquisition status that showed bit 0.
    std::uint32_t acquisitionBusyReads() const;
    // Reads of the trigger status that show bit 8 after each write of the trigger select, and those
    // that showed it.
    void setTriggerBusyReads(std::uint32_t reads);
    std::uint32_t triggerBusyReads() const;

    // The bridge that carries the FPGA's pushes, and where the chip's words come from (null: zeros).
    // The bridge must outlive the FPGA or be disconnected first.
    void connect(tDrevokBridge* bridge, tChipWords chipWords = {});
    // The FIFO overflows; returns whether the bridge took a push.
    bool raiseOverflow();
    bool overflowPending() const;
    bool msiEnabled() const;
    std::uint32_t pushCount() const;

private:
    void takeChannelListWrite(std::uint32_t windowOffset, std::uint32_t value);
    // Under the lock.
    std::uint32_t readTwoSided(std::uint32_t windowOffset);
    void takeWrite(std::uint32_t windowOffset, std::uint32_t value);
    // Pushes the FPGA's status word when the overflow is pending, enabled and MSI is on.
    bool push();

    qxbench::tRegisterFile& bar_;
    mutable std::mutex lock_;
    std::map<std::uint32_t, std::uint32_t> readSide_;
    std::map<std::uint32_t, std::vector<std::uint32_t>> writeSide_;
    tFpgaScanList scanList_;
    std::uint32_t busyReads_ = 0;
    std::uint32_t busyLeft_ = 0;
    std::uint32_t busySeen_ = 0;
    std::uint32_t triggerBusyReads_ = 0;
    std::uint32_t triggerBusyLeft_ = 0;
    std::uint32_t triggerBusySeen_ = 0;
    bool overflow_ = false;
    bool overflowEnabled_ = false;
    bool msi_ = false;
    std::uint32_t pushes_ = 0;
    std::mutex bridgeLock_;  // held while the FPGA pushes and while its connection changes
    tDrevokBridge* bridge_ = nullptr;
    tChipWords chipWords_;
    std::uint64_t armListener_ = 0;
};

}  // namespace qxhw
