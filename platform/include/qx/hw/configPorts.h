// The devices behind the DREVOK bridge's configuration ports, and the parts of the bridge that reach
// them: the ports' memory windows (window registers at 0xC0 + 4 * port, target registers at 0xE0 + 4
// * port), the I2C master of the configuration-port block (command 0x530, data and status 0x534) and
// its FPGA loader (control 0x440, mode 0x444, status 0x448, byte count 0x458, data 0x460).
//
// A port's device is an object a test or a virtual board attaches to the port; the bridge hands it the
// transfers meant for that port, with the port's state (its mode and its four registers at 0x580 + 16
// * port) so that the device can answer only in the mode and format it understands. The registers
// themselves (contents after a reboot) are loaded by tConfigPortBlock.
#pragma once

#include <qx/bench/testbench.h>

#include <array>
#include <cstdint>
#include <memory>

namespace qxhw {

// A port's mode as the mode register 0x514 holds it (four bits per port).
enum class tPortMode : std::uint32_t { kParallel = 0, kFPGALoading = 1, kBitBanging = 2, kI2C = 3, kSPI = 4 };

// The port a transfer comes through, as the bridge has it at that moment.
struct tPortState {
    std::uint32_t port;
    std::uint32_t mode;                     // the port's field of 0x514
    std::array<std::uint32_t, 4> settings;  // the port's block at 0x580 + 16 * port
    bool inMode(tPortMode wanted) const { return mode == static_cast<std::uint32_t>(wanted); }
};

// A device on a configuration port. Each kind of transfer has a default that answers as an empty port
// does, so a device implements only what it is wired for.
class iPortDevice {
public:
    virtual ~iPortDevice() = default;

    // ---- Memory window (SPI devices) ----
    // An access of width bytes at a device address: the window's target plus the offset in the window.
    virtual std::uint64_t windowRead(const tPortState&, std::uint32_t, std::uint8_t width) {
        return ~std::uint64_t{0} >> (64 - 8 * width);
    }
    virtual void windowWrite(const tPortState&, std::uint32_t, std::uint8_t, std::uint64_t) {}

    // ---- I2C bus, on the port that holds the I2C role ----
    // A byte sent, after a (repeated) start when start is set; true when the device acknowledges it.
    virtual bool i2cSend(bool, std::uint8_t) { return false; }
    // A byte received; acknowledge says the master asks for another one.
    virtual std::uint8_t i2cReceive(bool) { return 0xFF; }
    virtual void i2cStop() {}
    // Status reads that show the master busy after each command (kForever: it never ends).
    virtual std::uint32_t i2cBusyPolls() { return 0; }

    // ---- FPGA loading, on the port that holds the FPGA role ----
    // Eight bytes of the image, the first in the low byte.
    virtual void fpgaData(std::uint64_t) {}
    virtual void fpgaStart(bool, std::uint32_t) {}
    // Asked at each read of the load status: whether the load is done (its bit 2).
    virtual bool fpgaDone() { return false; }
    // Asked at each read of the load status: whether the FPGA has configured itself (its bit 5).
    virtual bool fpgaConfigured() { return false; }

    static constexpr std::uint32_t kForever = 0xFFFFFFFF;
};

class tConfigPorts {
public:
    static constexpr std::uint32_t kPorts = 8;
    // Register offsets in BAR 0.
    static constexpr std::uint32_t kWindowRegisters = 0xC0;
    static constexpr std::uint32_t kTargetRegisters = 0xE0;
    static constexpr std::uint32_t kActivePorts = 0x510;
    static constexpr std::uint32_t kPortModes = 0x514;
    static constexpr std::uint32_t kPortBlocks = 0x580;
    static constexpr std::uint32_t kI2CCommand = 0x530;
    static constexpr std::uint32_t kI2CReadDataStatus = 0x534;
    static constexpr std::uint32_t kFPGALoadingControl = 0x440;
    static constexpr std::uint32_t kFPGALoadingMode = 0x444;
    static constexpr std::uint32_t kFPGALoadStatus = 0x448;
    static constexpr std::uint32_t kFPGALoadingByteCount = 0x458;
    static constexpr std::uint32_t kFPGALoadingData = 0x460;
    // Window register: bits 4:0 log2 of the size, bit 7 enabled, bits 31:8 the offset in BAR 0.
    static constexpr std::uint32_t kWindowEnabled = 0x80;

    // Hooks the registers in bar0, which must outlive this object.
    explicit tConfigPorts(qxbench::tRegisterFile& bar0);
    // Every window still enabled stops answering.
    ~tConfigPorts();
    tConfigPorts(const tConfigPorts&) = delete;
    tConfigPorts& operator=(const tConfigPorts&) = delete;

    // The device on a port (null: none); it must stay alive while attached. Replaces what was there.
    void attach(std::uint32_t port, iPortDevice* device);
    void detach(std::uint32_t port) { attach(port, nullptr); }
    iPortDevice* device(std::uint32_t port) const { return port < kPorts ? devices_[port] : nullptr; }

    // The port as the bridge has it now.
    tPortState state(std::uint32_t port) const;
    // Whether the port's window is enabled (the bridge took it), and where it lies in BAR 0.
    bool windowEnabled(std::uint32_t port) const;
    std::uint32_t windowOffset(std::uint32_t port) const;
    std::uint32_t windowSize(std::uint32_t port) const;
    // Window transfers that reached a device, over every port.
    std::uint64_t windowTransfers() const { return windowTransfers_; }

private:
    class tWindow;

    void writeWindowRegister(std::uint32_t port, std::uint32_t value);
    void writeI2CCommand(std::uint32_t value);
    std::uint32_t readI2CStatus();
    void writeFPGAControl(std::uint32_t value);
    std::uint32_t readFPGAStatus();
    // The device on the port of a role (active-port field at shift), when that port is in the role's mode.
    iPortDevice* roleDevice(std::uint32_t shift, tPortMode mode) const;

    qxbench::tRegisterFile& bar_;
    std::array<iPortDevice*, kPorts> devices_{};
    std::array<std::unique_ptr<tWindow>, kPorts> windows_;
    std::uint64_t windowTransfers_ = 0;
    // The I2C master: status reads left busy, the acknowledge of the last byte sent, whether the
    // transfer has met a byte nobody acknowledged since its start, the last byte received.
    std::uint32_t i2cBusy_ = 0;
    bool i2cAcknowledged_ = false;
    bool i2cRefused_ = false;
    std::uint8_t i2cReceived_ = 0;
};

}  // namespace qxhw
