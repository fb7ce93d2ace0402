// The DREVOK bridge's configuration ports in BAR 0 of a virtual board: the configuration-port block at
// 0x400 (capabilities, port modes and roles, FPGA loading, I/O, SPI status, I2C, scratch), one 16-byte
// register block per port at 0x580 + 16 * port, and the port count in bits 31:24 of register 0x18
// (read-only).
// It loads the contents a bridge holds after its reboot; the module's maps take them as their first
// shadows, as they do on a real bridge.
#pragma once

#include <qx/bench/testbench.h>

#include <array>
#include <cstdint>

namespace qxhw {

// Offsets in BAR 0.
inline constexpr std::uint32_t kConfigPortCountRegister = 0x18;  // bits 31:24
inline constexpr std::uint32_t kConfigPortBlock = 0x400;
inline constexpr std::uint32_t kConfigPortBlockWindow = 0x1FF;
inline constexpr std::uint32_t kPortBlocks = 0x580;
inline constexpr std::uint32_t kPortBlockSize = 16;
inline constexpr std::uint32_t kMaxConfigPorts = 8;
// Offsets in the configuration-port block.
inline constexpr std::uint32_t kFlashControlStatus = 0x10;
inline constexpr std::uint32_t kPortCapabilities = 0x108;  // 64 bits: one byte per port
inline constexpr std::uint32_t kActivePorts = 0x110;
inline constexpr std::uint32_t kPortModes = 0x114;

// The modes a port can take: bits of its byte in the capability register.
inline constexpr std::uint8_t kPortCanParallel = 0x01;
inline constexpr std::uint8_t kPortCanLoadFPGA = 0x02;
inline constexpr std::uint8_t kPortCanSPI = 0x04;
inline constexpr std::uint8_t kPortCanI2C = 0x08;
inline constexpr std::uint8_t kPortCanBitBang = 0x10;

// What the bridge holds; every register not named here reads 0. The defaults: four ports, port 0 in
// SPI mode with its SPI settings (the calibration EEPROM or flash), port 1 loading the board FPGA and
// holding the FPGA role, ports 2 and 3 in no mode.
struct tConfigPortContents {
    std::uint8_t portCount = 4;
    std::array<std::uint8_t, kMaxConfigPorts> capabilities{
        kPortCanSPI | kPortCanParallel | kPortCanBitBang, kPortCanSPI | kPortCanLoadFPGA | kPortCanBitBang,
        kPortCanI2C | kPortCanBitBang, kPortCanI2C | kPortCanBitBang};
    std::uint32_t flashControlStatus = 0x00010001;  // bits 0 and 16: the bridge is ready
    std::uint32_t activePorts = 0x100;              // fields: parallel 2:0, FPGA 10:8, I2C 18:16
    // Four bits per port: 0 parallel, 1 FPGA loading, 2 bit-banging, 3 I2C, 4 SPI (0xF: none).
    std::uint32_t portModes = 0xFFFFFF14;
    std::array<std::array<std::uint32_t, 4>, kMaxConfigPorts> ports{{
        {0x19044408, 0x80180808, 0x00000008, 0x00030006},
        {0xBEBD1480, 0xBEC00101, 0, 0},
    }};
};

class tConfigPortBlock {
public:
    // Loads the contents into bar0, keeping the bits 23:0 of register 0x18. A BAR too small for the
    // ports' blocks is a recorded failure, and nothing is loaded.
    explicit tConfigPortBlock(qxbench::tRegisterFile& bar0, const tConfigPortContents& contents = {});
    tConfigPortBlock(const tConfigPortBlock&) = delete;
    tConfigPortBlock& operator=(const tConfigPortBlock&) = delete;

    // Window bases of the configuration-port accessor and of a port's accessor.
    void* block() const { return at(kConfigPortBlock); }
    void* port(std::uint32_t index) const { return at(kPortBlocks + kPortBlockSize * index); }

private:
    void* at(std::uint32_t offset) const { return static_cast<char*>(bar_.base()) + offset; }

    qxbench::tRegisterFile& bar_;
};

}  // namespace qxhw
