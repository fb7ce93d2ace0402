#include <qx/hw/solvanderFpga.h>

namespace qxhw {

const std::vector<std::uint32_t>& tSolvanderFpga::twoSidedOffsets() {
    static const std::vector<std::uint32_t> offsets{
        0x100,                                                // clock pass FETs: control / status
        kTemperatureSensors, kTemperatureSensors + 4,         // temperature sensors: control / status
        kTemperatureSensors + 8,
        kAcquisition + 0x04, kAcquisition + 0x0C,             // channel config, trigger config
        kAcquisition + 0x10, kAcquisition + 0x14,             // acquisition control, interrupts
        kAcquisition + 0x20,                                  // calibration control / status
    };
    return offsets;
}

tSolvanderFpga::tSolvanderFpga(qxbench::tRegisterFile& bar, const tSolvanderFpgaIdentity& identity) : bar_(bar) {
    if (bar.size() < kWindowOffset + kWindowSize) {
        qxbench::reportFailure("Solvander FPGA: BAR of 0x%zx bytes cannot hold the FPGA window", bar.size());
        return;
    }
    bar.poke32(kWindowOffset + kSignature, identity.signature);
    bar.poke32(kWindowOffset + kRevision, identity.revision);
    bar.poke32(kWindowOffset + kOldestCompatibleRevision, identity.oldestCompatibleRevision);
    for (const std::uint32_t offset : twoSidedOffsets()) {
        readSide_[offset] = 0;
        bar.onRead(kWindowOffset + offset, [this, offset](std::uint64_t, std::uint8_t) -> std::uint64_t {
            const std::lock_guard guard(lock_);
            return readSide_[offset];
        });
        bar.onWrite(kWindowOffset + offset, [this, offset](std::uint64_t, std::uint8_t, std::uint64_t value) {
            const std::lock_guard guard(lock_);
            writeSide_[offset].push_back(static_cast<std::uint32_t>(value));
            takeChannelListWrite(offset, static_cast<std::uint32_t>(value));
        });
    }
    // The two plain registers of the channel list keep what is written as well.
    for (const std::uint32_t offset : {kChannelOrder, kClearChannelOrder}) {
        bar.onWrite(kWindowOffset + offset, [this, offset](std::uint64_t at, std::uint8_t width, std::uint64_t value) {
            const std::lock_guard guard(lock_);
            bar_.poke(at, width, value);
            takeChannelListWrite(offset, static_cast<std::uint32_t>(value));
        });
    }
}

// Under the FPGA's lock.
void tSolvanderFpga::takeChannelListWrite(std::uint32_t windowOffset, std::uint32_t value) {
    if (windowOffset == kChannelOrder) scanList_.addChannel(value & 0x1Fu);
    else if (windowOffset == kChannelConfig) scanList_.setGain(value & 0x3u);
    else if (windowOffset == kClearChannelOrder && (value & 1u) != 0) scanList_.clear();
}

void tSolvanderFpga::setReadSide(std::uint32_t windowOffset, std::uint32_t value) {
    const std::lock_guard guard(lock_);
    if (readSide_.count(windowOffset) != 0) readSide_[windowOffset] = value;
    else bar_.poke32(kWindowOffset + windowOffset, value);
}

void tSolvanderFpga::setTemperatureWord(std::uint32_t sensor, std::uint32_t word) {
    if (sensor >= kTemperatureSensorCount) {
        qxbench::reportFailure("Solvander FPGA: there is no temperature sensor %u", sensor);
        return;
    }
    setReadSide(kTemperatureSensors + 4 * sensor, word);
}

std::vector<std::uint32_t> tSolvanderFpga::writesAt(std::uint32_t windowOffset) const {
    const std::lock_guard guard(lock_);
    const auto found = writeSide_.find(windowOffset);
    return found == writeSide_.end() ? std::vector<std::uint32_t>{} : found->second;
}

std::uint32_t tSolvanderFpga::stored(std::uint32_t windowOffset) const { return bar_.peek32(kWindowOffset + windowOffset); }

}  // namespace qxhw
