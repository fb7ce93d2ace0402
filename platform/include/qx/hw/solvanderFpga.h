// The board FPGA of a virtual Solvander board: a window of 0x20000 bytes at BAR offset 0x40000 with
// the common registers at 0x000, flash control at 0x010, the clock pass FETs at 0x100, the health
// monitor at 0x200, the temperature-sensor interface at 0x210 and the acquisition block at 0x1000.
// Where the FPGA has a write side and a read side at one address (acquisition channel config, trigger,
// acquisition control, interrupts and calibration; the pass FETs; the temperature sensors), writes go
// to the write side, which the test inspects, and reads answer from the read side, which the test sets.
// Every other register stores what is written and reads it back (the scratch register among them).
// The acquisition block's channel list (channel order at 0x1000, channel configuration at 0x1004, the
// clear strobe at 0x1008) is kept as a scan list.
#pragma once

#include <qx/bench/testbench.h>
#include <qx/hw/fpgaScanList.h>

#include <cstdint>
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
    static constexpr std::uint32_t kCalibration = kAcquisition + 0x20;  // control written, status read
    // The temperature-sensor interface: three sensors, control written and status read at 0x210 + 4i;
    // a status word's bits 0-9 are the sensor's reading.
    static constexpr std::uint32_t kTemperatureSensors = 0x210;
    static constexpr std::uint32_t kTemperatureSensorCount = 3;

    // Loads the identity words and hooks the two-sided addresses of bar, which must hold the window.
    // The bar must not be accessed once the FPGA is gone.
    explicit tSolvanderFpga(qxbench::tRegisterFile& bar, const tSolvanderFpgaIdentity& identity = {});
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

private:
    void takeChannelListWrite(std::uint32_t windowOffset, std::uint32_t value);

    qxbench::tRegisterFile& bar_;
    mutable std::mutex lock_;
    std::map<std::uint32_t, std::uint32_t> readSide_;
    std::map<std::uint32_t, std::vector<std::uint32_t>> writeSide_;
    tFpgaScanList scanList_;
};

}  // namespace qxhw
