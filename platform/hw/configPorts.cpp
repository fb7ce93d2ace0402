#include <qx/hw/configPorts.h>

#include <cstdio>

namespace qxhw {

namespace {
constexpr std::uint32_t kWindowSizeBits = 0x1F;
constexpr std::uint32_t kWindowOffsetBits = ~std::uint32_t{0xFF};

// Active-port fields of 0x510: the FPGA port in bits 10:8, the I2C port in bits 18:16.
constexpr std::uint32_t kFPGAPortShift = 8;
constexpr std::uint32_t kI2CPortShift = 16;

// I2C command: the byte, stop after it, acknowledge the byte received, start before it, transmit.
constexpr std::uint32_t kI2CByte = 0xFF;
constexpr std::uint32_t kI2CStop = 0x100;
constexpr std::uint32_t kI2CAcknowledgeReceived = 0x200;
constexpr std::uint32_t kI2CStart = 0x400;
constexpr std::uint32_t kI2CTransmit = 0x800;
// I2C status: the acknowledge of the byte sent, busy.
constexpr std::uint32_t kI2CAcknowledged = 0x100;
constexpr std::uint32_t kI2CBusy = 0x10000;

constexpr std::uint32_t kStartLoad = 0x1;
constexpr std::uint32_t kLoadDone = 0x4;
constexpr std::uint32_t kConfigured = 0x20;
}  // namespace

// An enabled window: a region over its range of BAR 0 that hands every access to the port's device
// at target + offset. Registered after the BAR, so it answers for its range.
class tConfigPorts::tWindow : public qxbench::iRegionHandler {
public:
    tWindow(tConfigPorts& ports, std::uint32_t port, std::uint32_t offset, std::uint32_t size)
        : ports_(ports), port_(port) {
        char name[48];
        std::snprintf(name, sizeof name, "configuration port %u window", port);
        token_ = qxbench::registerRegion(static_cast<char*>(ports.bar_.base()) + offset, size, this, name);
    }
    ~tWindow() override { qxbench::unregisterRegion(token_); }
    tWindow(const tWindow&) = delete;
    tWindow& operator=(const tWindow&) = delete;

    std::uint64_t read(std::uint64_t offset, std::uint8_t width) override {
        iPortDevice* device = ports_.devices_[port_];
        if (device == nullptr) return ~std::uint64_t{0} >> (64 - 8 * width);
        ++ports_.windowTransfers_;
        return device->windowRead(ports_.state(port_), target() + static_cast<std::uint32_t>(offset), width);
    }
    void write(std::uint64_t offset, std::uint8_t width, std::uint64_t value) override {
        iPortDevice* device = ports_.devices_[port_];
        if (device == nullptr) return;
        ++ports_.windowTransfers_;
        device->windowWrite(ports_.state(port_), target() + static_cast<std::uint32_t>(offset), width, value);
    }

private:
    std::uint32_t target() const { return ports_.bar_.peek32(kTargetRegisters + 4 * port_); }

    tConfigPorts& ports_;
    std::uint32_t port_;
    std::uint64_t token_;
};

tConfigPorts::tConfigPorts(qxbench::tRegisterFile& bar0) : bar_(bar0) {
    if (bar0.size() < kPortBlocks + 16 * kPorts) {
        qxbench::reportFailure("configuration ports: BAR 0 of 0x%zx bytes cannot hold their registers", bar0.size());
        return;
    }
    for (std::uint32_t p = 0; p < kPorts; ++p) {
        bar_.onWrite(kWindowRegisters + 4 * p, [this, p](std::uint64_t, std::uint8_t, std::uint64_t value) {
            writeWindowRegister(p, static_cast<std::uint32_t>(value));
        });
    }
    bar_.onWrite(kI2CCommand, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        writeI2CCommand(static_cast<std::uint32_t>(value));
    });
    bar_.onRead(kI2CReadDataStatus, [this](std::uint64_t, std::uint8_t) { return readI2CStatus(); });
    bar_.onWrite(kFPGALoadingControl, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        writeFPGAControl(static_cast<std::uint32_t>(value));
    });
    bar_.onRead(kFPGALoadStatus, [this](std::uint64_t, std::uint8_t) { return readFPGAStatus(); });
    bar_.onWrite(
        kFPGALoadingData,
        [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
            bar_.poke(kFPGALoadingData, 8, value);
            if (iPortDevice* device = roleDevice(kFPGAPortShift, tPortMode::kFPGALoading)) device->fpgaData(value);
        },
        8);
}

tConfigPorts::~tConfigPorts() = default;

void tConfigPorts::attach(std::uint32_t port, iPortDevice* device) {
    if (port >= kPorts) {
        qxbench::reportFailure("configuration port %u does not exist", port);
        return;
    }
    devices_[port] = device;
}

tPortState tConfigPorts::state(std::uint32_t port) const {
    tPortState s{port, (bar_.peek32(kPortModes) >> (4 * port)) & 0xF, {}};
    for (std::uint32_t i = 0; i < 4; ++i) s.settings[i] = bar_.peek32(kPortBlocks + 16 * port + 4 * i);
    return s;
}

bool tConfigPorts::windowEnabled(std::uint32_t port) const { return port < kPorts && windows_[port] != nullptr; }
std::uint32_t tConfigPorts::windowOffset(std::uint32_t port) const {
    return bar_.peek32(kWindowRegisters + 4 * port) & kWindowOffsetBits;
}
std::uint32_t tConfigPorts::windowSize(std::uint32_t port) const {
    return std::uint32_t{1} << (bar_.peek32(kWindowRegisters + 4 * port) & kWindowSizeBits);
}

// The bridge takes a window only when it lies wholly inside its BAR space; one it does not take
// reads back with bit 7 clear and shows nothing.
void tConfigPorts::writeWindowRegister(std::uint32_t port, std::uint32_t value) {
    windows_[port].reset();
    const std::uint64_t offset = value & kWindowOffsetBits;
    const std::uint64_t size = std::uint64_t{1} << (value & kWindowSizeBits);
    const bool fits = offset + size <= bar_.size();
    if ((value & kWindowEnabled) != 0 && !fits) value &= ~kWindowEnabled;
    bar_.poke32(kWindowRegisters + 4 * port, value);
    if ((value & kWindowEnabled) != 0)
        windows_[port] = std::make_unique<tWindow>(*this, port, static_cast<std::uint32_t>(offset),
                                                   static_cast<std::uint32_t>(size));
}

iPortDevice* tConfigPorts::roleDevice(std::uint32_t shift, tPortMode mode) const {
    const std::uint32_t port = (bar_.peek32(kActivePorts) >> shift) & 0x7;
    return state(port).inMode(mode) ? devices_[port] : nullptr;
}

// One step of the I2C master: a byte sent (with a start before it when asked) or received, then a
// stop when asked. After a byte that nobody acknowledged there is nothing to receive: a receive with
// a stop then puts only the stop on the bus, which ends the transfer. No device on the I2C port:
// nothing acknowledges, reads see 0xFF.
void tConfigPorts::writeI2CCommand(std::uint32_t value) {
    bar_.poke32(kI2CCommand, value);
    iPortDevice* device = roleDevice(kI2CPortShift, tPortMode::kI2C);
    const bool stop = (value & kI2CStop) != 0;
    if ((value & kI2CTransmit) != 0) {
        const auto byte = static_cast<std::uint8_t>(value & kI2CByte);
        i2cAcknowledged_ = device != nullptr && device->i2cSend((value & kI2CStart) != 0, byte);
        i2cRefused_ = !i2cAcknowledged_;
    } else if (!(i2cRefused_ && stop)) {
        i2cReceived_ = device != nullptr ? device->i2cReceive((value & kI2CAcknowledgeReceived) != 0) : 0xFF;
    }
    if (stop) {
        if (device != nullptr) device->i2cStop();
        i2cRefused_ = false;
    }
    i2cBusy_ = device != nullptr ? device->i2cBusyPolls() : 0;
}

std::uint32_t tConfigPorts::readI2CStatus() {
    const bool busy = i2cBusy_ != 0;
    if (busy && i2cBusy_ != iPortDevice::kForever) --i2cBusy_;
    return (busy ? kI2CBusy : 0) | (i2cAcknowledged_ ? kI2CAcknowledged : 0) | i2cReceived_;
}

void tConfigPorts::writeFPGAControl(std::uint32_t value) {
    bar_.poke32(kFPGALoadingControl, value);
    if ((value & kStartLoad) == 0) return;
    if (iPortDevice* device = roleDevice(kFPGAPortShift, tPortMode::kFPGALoading))
        device->fpgaStart((bar_.peek32(kFPGALoadingMode) & 1) != 0, bar_.peek32(kFPGALoadingByteCount));
}

std::uint32_t tConfigPorts::readFPGAStatus() {
    const std::uint32_t stored = bar_.peek32(kFPGALoadStatus) & ~(kLoadDone | kConfigured);
    iPortDevice* device = roleDevice(kFPGAPortShift, tPortMode::kFPGALoading);
    if (device == nullptr) return stored;
    const bool done = device->fpgaDone();
    return stored | (done ? kLoadDone : 0) | (device->fpgaConfigured() ? kConfigured : 0);
}

}  // namespace qxhw
