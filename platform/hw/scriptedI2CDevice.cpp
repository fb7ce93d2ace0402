#include <qx/hw/scriptedI2CDevice.h>

namespace qxhw {

bool tScriptedI2CDevice::i2cSend(bool start, std::uint8_t byte) {
    if (start) events_.push_back({tEvent::kStart, 0});
    events_.push_back({tEvent::kByte, byte});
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
        case tPhase::kPointerSet: registers_[pointer_++] = byte; break;
        default: return false;  // not addressed, or a byte sent while the master should be reading
    }
    return acknowledge_;
}

std::uint8_t tScriptedI2CDevice::i2cReceive(bool) {
    const std::uint8_t byte = phase_ == tPhase::kReading ? registers_[pointer_++] : 0xFF;
    events_.push_back({tEvent::kReceive, byte});
    return byte;
}

void tScriptedI2CDevice::i2cStop() {
    events_.push_back({tEvent::kStop, 0});
    phase_ = tPhase::kIdle;
}

}  // namespace qxhw
