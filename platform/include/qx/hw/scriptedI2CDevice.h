// An I2C device on a configuration port, scripted by the test: it answers to one address byte (bit
// 0 clear; bit 0 set selects a read), takes the first byte after its address as a register pointer
// and the following ones as data into 256 byte-wide registers (the pointer moves on after each byte),
// and sends register bytes when read. The test chooses whether it acknowledges at all and for how
// many status polls each step holds the master busy, and sees every bus event in order.
//
// It holds the bus to the framing of a real one: every transfer begins with a START and ends with a
// STOP, also one that a NAK cut short (after a NAK only the STOP may come). A byte or a receive
// outside a transfer, a STOP with none open, anything but the STOP after a NAK, and a transfer still
// open when the device goes are recorded failures.
#pragma once

#include <qx/hw/configPorts.h>

#include <array>
#include <cstdint>
#include <vector>

namespace qxhw {

class tScriptedI2CDevice : public iPortDevice {
public:
    struct tEvent {
        enum tKind : std::uint8_t { kStart, kByte, kReceive, kStop };
        tKind kind;
        std::uint8_t byte;  // sent or received (0 for a stop)
        bool operator==(const tEvent&) const = default;
    };

    explicit tScriptedI2CDevice(std::uint8_t addressByte) : address_(addressByte & 0xFE) {}
    ~tScriptedI2CDevice() override;
    tScriptedI2CDevice(const tScriptedI2CDevice&) = delete;
    tScriptedI2CDevice& operator=(const tScriptedI2CDevice&) = delete;

    bool i2cSend(bool start, std::uint8_t byte) override;
    std::uint8_t i2cReceive(bool acknowledge) override;
    void i2cStop() override;
    std::uint32_t i2cBusyPolls() override { return busyPolls_; }

    // false: no byte is ever acknowledged (the device is absent or refuses).
    void setAcknowledge(bool acknowledge) { acknowledge_ = acknowledge; }
    // Busy polls after each step; kForever holds the master busy for good.
    void setBusyPolls(std::uint32_t polls) { busyPolls_ = polls; }

    std::array<std::uint8_t, 256>& registers() { return registers_; }
    const std::vector<tEvent>& events() const { return events_; }
    // A START has come and its STOP not yet.
    bool transferOpen() const { return open_; }

private:
    enum class tPhase : std::uint8_t { kIdle, kAddressed, kPointerSet, kReading };

    std::uint8_t address_;
    bool acknowledge_ = true;
    std::uint32_t busyPolls_ = 0;
    // Records a failure when a byte or a receive comes outside a transfer or after a NAK.
    void frame(const char* event, std::uint8_t byte);
    // The device's acknowledge of a byte on the bus, and what the byte does to it.
    bool take(bool start, std::uint8_t byte);

    tPhase phase_ = tPhase::kIdle;
    bool open_ = false;
    bool refused_ = false;  // the last byte sent in the open transfer had no acknowledge
    std::uint8_t pointer_ = 0;
    std::array<std::uint8_t, 256> registers_{};
    std::vector<tEvent> events_;
};

}  // namespace qxhw
