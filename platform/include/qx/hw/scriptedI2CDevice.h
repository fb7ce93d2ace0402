// An I2C device on a configuration port, scripted by the test: it answers to one address byte (bit
// 0 clear; bit 0 set selects a read), takes the first byte after its address as a register pointer
// and the following ones as data into 256 byte-wide registers (the pointer moves on after each byte),
// and sends register bytes when read. The test chooses whether it acknowledges at all and for how
// many status polls each step holds the master busy, and sees every bus event in order.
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

private:
    enum class tPhase : std::uint8_t { kIdle, kAddressed, kPointerSet, kReading };

    std::uint8_t address_;
    bool acknowledge_ = true;
    std::uint32_t busyPolls_ = 0;
    tPhase phase_ = tPhase::kIdle;
    std::uint8_t pointer_ = 0;
    std::array<std::uint8_t, 256> registers_{};
    std::vector<tEvent> events_;
};

}  // namespace qxhw
