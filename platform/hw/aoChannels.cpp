/*
 * Models the analog outputs: a current code and a history for each DAC, fed by direct register
 * writes or by update(). The order registers hold the list that tells update() which DAC gets
 * which sample. lock_ guards this state and is taken for each step, not for a whole update.
 */
#include <qx/hw/aoChannels.h>

namespace qxhw {

tAOChannels::tAOChannels(qxbench::tRegisterFile& file, std::uint64_t blockBase) {
    file.onWrite(blockBase + kOrderControl, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        const std::lock_guard guard(lock_);
        if ((value & 1) != 0) order_.clear();
    });
    file.onWrite(blockBase + kOrderData, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        const std::lock_guard guard(lock_);
        // Only the low 4 bits name the DAC, and entries past kMaxOrder are ignored.
        if (order_.size() < kMaxOrder) order_.push_back(static_cast<std::uint32_t>(value) & 0xF);
    });
    for (std::uint32_t i = 0; i < kDACs; ++i) {
        // Stored as well, as any written word: the direct-data words keep what the driver wrote.
        file.onWrite(blockBase + 4 * i, [this, &file, i](std::uint64_t at, std::uint8_t width, std::uint64_t value) {
            file.poke(at, width, value);
            set(i, static_cast<std::uint32_t>(value));
        });
    }
    for (std::uint32_t i = 0; i < kReadBacks; ++i) {
        file.onRead(blockBase + 4 * i, [this, i](std::uint64_t, std::uint8_t) -> std::uint64_t {
            // Sign-extended to 32 bits, so a code of -1 reads back as 0xFFFFFFFF.
            return static_cast<std::uint32_t>(static_cast<std::int32_t>(code(i)));
        });
    }
}

// Bits 8 to 15 hold the count less one: 0x0300 gives 4 samples.
std::size_t tAOChannels::samplesPerUpdate(std::uint32_t outputControl) const {
    return ((outputControl >> 8) & 0xFF) + 1;
}

// The caller must keep dac below kDACs. The low 16 bits are taken as signed, so 0xFFFF becomes -1,
// and the history grows even if the code is unchanged.
void tAOChannels::set(std::uint32_t dac, std::uint32_t value) {
    const std::lock_guard guard(lock_);
    codes_[dac] = static_cast<std::int16_t>(value & 0xFFFF);
    histories_[dac].push_back(codes_[dac]);
}

void tAOChannels::update(const std::uint32_t* samples, std::size_t count) {
    for (std::size_t j = 0; j < count; ++j) {
        std::uint32_t dac = static_cast<std::uint32_t>(j);
        {
            // The lock ends before set(), which takes it again. Samples past the order's end go to
            // the DAC of their own index: with the order 2, 0, three samples reach DACs 2, 0 and
            // 2.
            const std::lock_guard guard(lock_);
            if (j < order_.size()) dac = order_[j];
        }
        if (dac < kDACs) set(dac, samples[j]);
    }
}

std::vector<std::int16_t> tAOChannels::history(std::uint32_t dac) const {
    const std::lock_guard guard(lock_);
    return dac < kDACs ? histories_[dac] : std::vector<std::int16_t>{};
}

std::int16_t tAOChannels::code(std::uint32_t dac) const {
    const std::lock_guard guard(lock_);
    return dac < kDACs ? codes_[dac] : 0;
}

std::vector<std::uint32_t> tAOChannels::order() const {
    const std::lock_guard guard(lock_);
    return order_;
}

// The current codes and the order stay as they are.
void tAOChannels::clearHistories() {
    const std::lock_guard guard(lock_);
    for (auto& history : histories_) history.clear();
}

}  // namespace qxhw
