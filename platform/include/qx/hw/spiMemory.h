// A plain SPI memory behind a configuration port's window: a byte array that window reads and
// writes reach at their device address, little-endian for wider accesses. Tests fill and inspect it
// directly. An access beyond its end is a recorded failure.
#pragma once

#include <qx/hw/configPorts.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxhw {

class tSpiMemory : public iPortDevice {
public:
    explicit tSpiMemory(std::size_t size, std::uint8_t fill = 0xFF) : bytes_(size, fill) {}

    std::uint64_t windowRead(const tPortState& port, std::uint32_t address, std::uint8_t width) override;
    void windowWrite(const tPortState& port, std::uint32_t address, std::uint8_t width, std::uint64_t value) override;

    std::vector<std::uint8_t>& bytes() { return bytes_; }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    // Window accesses that reached the memory.
    std::uint64_t accesses() const { return accesses_; }

private:
    bool inside(std::uint32_t address, std::uint8_t width) const;

    std::vector<std::uint8_t> bytes_;
    std::uint64_t accesses_ = 0;
};

}  // namespace qxhw
