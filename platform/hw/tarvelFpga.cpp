#include <qx/hw/tarvelFpga.h>

namespace qxhw {

tTarvelFpga::tTarvelFpga(qxbench::tRegisterFile& bar, const tTarvelFpgaIdentity& identity) {
    if (bar.size() < kWindowOffset + kWindowSize) {
        qxbench::reportFailure("Tarvel FPGA: BAR of 0x%zx bytes cannot hold the FPGA window", bar.size());
        return;
    }
    const std::uint32_t base = kWindowOffset;
    bar.poke32(base + 0x0, identity.signature);
    bar.poke32(base + 0x4, identity.revision);
    bar.poke32(base + 0x8, identity.oldestCompatibleRevision);

    bar.onRead(base + kFifoStatus, [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
        const std::lock_guard guard(lock_);
        return (fifoStatus_ & ~kCountMask) | count();
    });
    bar.onWrite(base + kFifoStatus, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        const std::lock_guard guard(lock_);
        fifoStatusWrites_.push_back(static_cast<std::uint32_t>(value));
    });
    bar.onRead(base + kLatchedFifoCount, [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
        const std::lock_guard guard(lock_);
        return count();
    });
    for (std::uint32_t i = 0; i < kDacCount; ++i) {
        bar.onRead(base + kDacs + 4 * i, [this, i](std::uint64_t, std::uint8_t) -> std::uint64_t {
            const std::lock_guard guard(lock_);
            return dacs_[i] & 0xFFFF;
        });
        bar.onWrite(base + kDacs + 4 * i, [this, i](std::uint64_t, std::uint8_t, std::uint64_t value) {
            const std::lock_guard guard(lock_);
            dacs_[i] = static_cast<std::uint32_t>(value);
        });
    }
    for (std::uint32_t i = 0; i < kStrobeCount; ++i) {
        bar.onRead(base + kStrobes + 4 * i, [this, i](std::uint64_t, std::uint8_t) -> std::uint64_t {
            const std::lock_guard guard(lock_);
            return i == 0 ? bankStatus_ : 0;
        });
        bar.onWrite(base + kStrobes + 4 * i, [this, i](std::uint64_t, std::uint8_t, std::uint64_t value) {
            const std::lock_guard guard(lock_);
            strobes_[i] = static_cast<std::uint32_t>(value);
            strobeWrites_.emplace_back(i, static_cast<std::uint32_t>(value));
        });
    }
    // The port takes 16-bit samples only: a wider write is a recorded failure of the register file.
    bar.onWrite(
        base + kFifoPort,
        [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
            const std::lock_guard guard(lock_);
            samples_.push_back(static_cast<std::uint16_t>(value));
        },
        2);
    bar.onRead(base + kFifoPort, [](std::uint64_t, std::uint8_t) -> std::uint64_t { return 0; }, 2);
}

void tTarvelFpga::setFifoStatus(std::uint32_t bits) {
    const std::lock_guard guard(lock_);
    fifoStatus_ = bits & ~kCountMask;
}

std::vector<std::uint32_t> tTarvelFpga::fifoStatusWrites() const {
    const std::lock_guard guard(lock_);
    return fifoStatusWrites_;
}

void tTarvelFpga::setBankStatus(std::uint32_t value) {
    const std::lock_guard guard(lock_);
    bankStatus_ = value;
}

std::uint32_t tTarvelFpga::dac(std::uint32_t i) const {
    const std::lock_guard guard(lock_);
    return dacs_.at(i);
}

std::uint32_t tTarvelFpga::strobe(std::uint32_t i) const {
    const std::lock_guard guard(lock_);
    return strobes_.at(i);
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> tTarvelFpga::strobeWrites() const {
    const std::lock_guard guard(lock_);
    return strobeWrites_;
}

std::vector<std::uint16_t> tTarvelFpga::fifoSamples() const {
    const std::lock_guard guard(lock_);
    return samples_;
}

void tTarvelFpga::emptyFifo() {
    const std::lock_guard guard(lock_);
    samples_.clear();
}

}  // namespace qxhw
