/*
 * Plays an I2C device with a register pointer for a master that calls i2cSend, i2cReceive and
 * i2cStop. Each call is recorded in events_ and checked for framing; a violation is reported, yet
 * the call still carries on. i2cSend hands each byte to take, whose phase_ decides whether it is
 * an address, a register pointer or data.
 */
#include <qx/hw/scriptedI2CDevice.h>

namespace qxhw {

tScriptedI2CDevice::~tScriptedI2CDevice() {
    if (open_) qxbench::reportFailure("I2C device 0x%02X: a transfer was left open, without a STOP", address_);
}

void tScriptedI2CDevice::frame(const char* event, std::uint8_t byte) {
    if (!open_)
        qxbench::reportFailure("I2C device 0x%02X: %s 0x%02X outside a transfer, with no START before it", address_,
                               event, byte);
    else if (refused_)
        qxbench::reportFailure("I2C device 0x%02X: %s 0x%02X after a NAK, where only a STOP may come", address_,
                               event, byte);
}

bool tScriptedI2CDevice::i2cSend(bool start, std::uint8_t byte) {
    if (start) {
        // A START inside an acknowledged transfer is accepted as a repeated START.
        if (open_ && refused_)
            qxbench::reportFailure("I2C device 0x%02X: a START after a NAK without a STOP left the transfer open",
                                   address_);
        open_ = true;
        refused_ = false;
        events_.push_back({tEvent::kStart, 0});
    } else {
        frame("byte", byte);
    }
    events_.push_back({tEvent::kByte, byte});
    const bool acknowledged = take(start, byte);
    // Stays set until a START or STOP, so frame can report bytes sent after a NAK.
    if (!acknowledged) refused_ = true;
    return acknowledged;
}

// The device's answer to a byte on the bus.
bool tScriptedI2CDevice::take(bool start, std::uint8_t byte) {
    if (start) {
        // An address byte: ours selects the device, for a write or (bit 0 set) a read.
        if ((byte & 0xFE) != address_) {
            phase_ = tPhase::kIdle;
            return false;
        }
        phase_ = (byte & 1) != 0 ? tPhase::kReading : tPhase::kAddressed;
        return acknowledge_;
    }
    switch (phase_) {
    case tPhase::kAddressed:
        pointer_ = byte;
        phase_ = tPhase::kPointerSet;
        break;
    // The pointer moves on after each byte: sending 0x10, 0xAA, 0xBB stores 0xAA at 0x10 and 0xBB
    // at 0x11.
    case tPhase::kPointerSet: registers_[pointer_++] = byte; break;
    default: return false;  // not addressed, or a byte sent while the master should be reading
    }
    return acknowledge_;
}

std::uint8_t tScriptedI2CDevice::i2cReceive(bool) {
    // Reads start where the pointer was left, since neither a START nor a STOP resets it.
    const std::uint8_t byte = phase_ == tPhase::kReading ? registers_[pointer_++] : 0xFF;
    frame("receive of", byte);
    events_.push_back({tEvent::kReceive, byte});
    return byte;
}

void tScriptedI2CDevice::i2cStop() {
    if (!open_) qxbench::reportFailure("I2C device 0x%02X: a STOP with no transfer open", address_);
    open_ = false;
    refused_ = false;
    events_.push_back({tEvent::kStop, 0});
    phase_ = tPhase::kIdle;
}

}  // namespace qxhw
