/*
 * Simulates the FPGA of a Tarvel board in a window of the BAR. Timed output takes samples from the
 * FIFO port and moves one per channel of a loaded order to the outputs at each update; direct
 * output takes values from the DAC registers when a bank is strobed. Both kinds of event keep a
 * word of toggling bits, which goes to the host as the first word of a status-push record. Records
 * can be delayed against the bench clock, and update records can also be held or dropped. lock_
 * guards the state, and pushes are made after it is released.
 */
#include <qx/bench/clock.h>
#include <qx/hw/outputTimer.h>
#include <qx/hw/tarvelFpga.h>

namespace qxhw {

namespace {
constexpr std::uint32_t kChannelMask = 0x3F;
}  // namespace

tTarvelFpga::tTarvelFpga(qxbench::tRegisterFile& bar, const tTarvelFpgaIdentity& identity, std::uint32_t dacsPerBank)
    : dacsPerBank_(dacsPerBank == 0 ? 1 : dacsPerBank),
      statusPush_(bar, kWindowOffset, kEndpointGroups, kEndpointEntries) {
    // If the window does not fit, the constructor stops here and sets none of the hooks, handlers
    // and listeners below.
    if (bar.size() < kWindowOffset + kWindowSize) {
        qxbench::reportFailure("Tarvel FPGA: BAR of 0x%zx bytes cannot hold the FPGA window", bar.size());
        return;
    }
    constexpr std::uint32_t base = kWindowOffset;
    bar.poke32(base + 0x0, identity.signature);
    bar.poke32(base + 0x4, identity.revision);
    bar.poke32(base + 0x8, identity.oldestCompatibleRevision);

    bar.onRead(base + kFifoStatus, [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
        const std::lock_guard guard(lock_);
        // Composed at each read: the bits given to setFifoStatus, with the fill flags and the
        // count taken from the FIFO as it is now.
        return (fifoStatus_ & ~kCountMask) | fillBitsLocked() | count();
    });
    bar.onWrite(base + kFifoStatus, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        const std::lock_guard guard(lock_);
        fifoStatusWrites_.push_back(static_cast<std::uint32_t>(value));
        if ((value & kFifoClear) != 0) samples_.clear();
    });
    bar.onWrite(base + kReset, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        const std::lock_guard guard(lock_);
        resetWrites_.push_back(static_cast<std::uint32_t>(value));
        if ((value & kResetFifo) != 0) samples_.clear();
        // A new order is collected in loading_ between the begin and end bits, and update() goes
        // on using the old one until the end bit. An end without a begin is ignored. Both bits in
        // one write leave an empty order.
        if ((value & kBeginOrder) != 0) {
            loading_.clear();
            loadingOrder_ = true;
        }
        if ((value & kEndOrder) != 0 && loadingOrder_) {
            order_ = loading_;
            loadingOrder_ = false;
        }
    });
    bar.onRead(base + kReset, [](std::uint64_t, std::uint8_t) -> std::uint64_t { return 0; });
    bar.onWrite(base + kOrderConfig, [this, &bar](std::uint64_t, std::uint8_t, std::uint64_t value) {
        bar.poke32(base + kOrderConfig, static_cast<std::uint32_t>(value));
        const std::lock_guard guard(lock_);
        // Only the low six bits name the channel: 0x1C5 adds channel 5. Outside a begin and end
        // pair the word is stored in the register but does not join the order.
        if (loadingOrder_) loading_.push_back(static_cast<std::uint32_t>(value) & kChannelMask);
    });
    bar.onRead(base + kLatchedFifoCount, [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
        const std::lock_guard guard(lock_);
        return count();
    });
    for (std::uint32_t i = 0; i < kDacCount; ++i) {
        bar.onRead(base + kDacs + 4 * i, [this, i](std::uint64_t, std::uint8_t) -> std::uint64_t {
            const std::lock_guard guard(lock_);
            return shadows_[i];
        });
        bar.onWrite(base + kDacs + 4 * i, [this, i](std::uint64_t, std::uint8_t, std::uint64_t value) {
            const std::lock_guard guard(lock_);
            // The full word is kept for dac(), while a read of the register returns the low 16
            // bits. The output itself waits for a strobe.
            dacs_[i] = static_cast<std::uint32_t>(value);
            shadows_[i] = static_cast<std::uint16_t>(value);
        });
    }
    for (std::uint32_t i = 0; i < kStrobeCount; ++i) {
        bar.onRead(base + kStrobes + 4 * i, [this, i](std::uint64_t, std::uint8_t) -> std::uint64_t {
            const std::lock_guard guard(lock_);
            // Only the first strobe register reads back a status; the others read as 0.
            return i == 0 ? bankStatus_ : 0;
        });
        bar.onWrite(base + kStrobes + 4 * i, [this, i](std::uint64_t, std::uint8_t, std::uint64_t value) {
            std::uint32_t word = 0;
            {
                const std::lock_guard guard(lock_);
                strobes_[i] = static_cast<std::uint32_t>(value);
                strobeWrites_.emplace_back(i, static_cast<std::uint32_t>(value));
                // The strobe acts at once whichever strobe register was written; a delay set for
                // bank pushes postpones only the record.
                word = strobeLocked(static_cast<std::uint32_t>(value));
                // kNever has to be tested before the delay is used, or it would be added to the
                // clock as a time span.
                if (bankPushDelay_ == kNever) return;
                if (bankPushDelay_ != 0) {
                    bankPushesDue_.push_back(qxbench::clockNanoseconds() + bankPushDelay_);
                    return;
                }
            }
            statusPush_.pushGroup(kBankGroup, word);
        });
    }
    for (std::uint32_t b = 0; b < kBankCount; ++b) {
        bar.onRead(base + kHardwareTimed + 4 * b, [this, b](std::uint64_t, std::uint8_t) -> std::uint64_t {
            const std::lock_guard guard(lock_);
            return hardwareTimed_[b];
        });
        bar.onWrite(base + kHardwareTimed + 4 * b, [this, b](std::uint64_t, std::uint8_t, std::uint64_t value) {
            const std::lock_guard guard(lock_);
            hardwareTimed_[b] = static_cast<std::uint32_t>(value);
            // The log packs the bank above the low 16 bits of the value: bank 2 written with 1 is
            // recorded as 0x20001.
            hardwareTimedWrites_.push_back((b << 16) | (static_cast<std::uint32_t>(value) & 0xFFFF));
        });
    }
    // The port takes 16-bit samples only: a wider write is a recorded failure of the register file.
    bar.onWrite(
        base + kFifoPort,
        [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
            const std::lock_guard guard(lock_);
            // A full FIFO keeps its older samples and loses the new one, which is only counted.
            if (samples_.size() >= kSampleFifoDepth) {
                ++overflows_;
                return;
            }
            samples_.push_back(static_cast<std::uint16_t>(value));
        },
        2);
    bar.onRead(
        base + kFifoPort, [](std::uint64_t, std::uint8_t) -> std::uint64_t { return 0; }, 2);
    statusPush_.onPushRequest([this](std::uint32_t group) { pushRequested(group); });
    clockListener_ = qxbench::addClockListener([this](std::uint64_t now) { clockMoved(now); });
}

// Takes back the callbacks that capture this, so that neither the clock, the timer nor the
// endpoint can call into a destroyed object.
tTarvelFpga::~tTarvelFpga() {
    qxbench::removeClockListener(clockListener_);
    follow(nullptr);
    statusPush_.onPushRequest(nullptr);
}

// Every late update record and every bank record that fell due by now.
void tTarvelFpga::clockMoved(std::uint64_t now) {
    for (;;) {
        std::uint32_t word = 0;
        {
            const std::lock_guard guard(lock_);
            // The queue is in order of due time, so the first record not yet due ends the search.
            // The loop is left by break because the bank records still have to be looked at.
            if (updatePushesDue_.empty() || updatePushesDue_.front().first > now) break;
            word = updatePushesDue_.front().second;
            updatePushesDue_.pop_front();
        }
        statusPush_.pushGroup(kUpdateGroup, word);
    }
    for (;;) {
        std::uint32_t word = 0;
        {
            const std::lock_guard guard(lock_);
            if (bankPushesDue_.empty() || bankPushesDue_.front() > now) return;
            bankPushesDue_.pop_front();
            // A bank record carries the word as it stands when it is sent, not as it was at the
            // strobe. If bank 0 is strobed twice before the first record is due, its bit goes from
            // 0 to 1 and back, and both records show 0.
            word = bankWord_;
        }
        statusPush_.pushGroup(kBankGroup, word);
    }
}

// The next count updates get this delay. Records already queued keep their due times.
void tTarvelFpga::delayPushes(std::uint64_t nanoseconds, std::uint32_t count) {
    const std::lock_guard guard(lock_);
    pushDelay_ = nanoseconds;
    delayedPushes_ = count;
}

void tTarvelFpga::setBankPushDelay(std::uint64_t nanoseconds) {
    const std::lock_guard guard(lock_);
    bankPushDelay_ = nanoseconds;
}

std::size_t tTarvelFpga::pendingBankPushes() const {
    const std::lock_guard guard(lock_);
    return bankPushesDue_.size();
}

// The old timer is released first, so at most one timer drives update() through this object. A
// null timer only ends the following.
void tTarvelFpga::follow(tOutputTimer* timer) {
    if (timer_ != nullptr) timer_->attachFollower(nullptr);
    timer_ = timer;
    if (timer_ != nullptr) timer_->attachFollower([this] { update(); });
}

std::uint32_t tTarvelFpga::fillBitsLocked() const {
    std::uint32_t bits = 0;
    if (samples_.empty()) bits |= kFifoEmpty;
    // Half full stays set when the FIFO is full, so a full FIFO shows both flags.
    if (!samples_.empty() && 2 * samples_.size() >= kSampleFifoDepth) bits |= kFifoHalfFull;
    if (samples_.size() >= kSampleFifoDepth) bits |= kFifoFull;
    return bits;
}

// Hardware-timed banks follow the timed updates only; the strobe leaves them as they are.
std::uint32_t tTarvelFpga::strobeLocked(std::uint32_t mask) {
    // The division rounds down, so DACs left over after the last whole bank are not strobed and c
    // stays below kDacCount.
    const std::uint32_t banks = kDacCount / dacsPerBank_;
    for (std::uint32_t b = 0; b < banks && b < kBankCount; ++b) {
        // Bit b of the mask selects bank b: with 4 DACs per bank, a mask of 2 moves DACs 4 to 7 to
        // their outputs.
        if ((mask & (1u << b)) == 0 || (hardwareTimed_[b] & 1) != 0) continue;
        for (std::uint32_t c = b * dacsPerBank_; c < (b + 1) * dacsPerBank_; ++c) {
            outputs_[c] = static_cast<std::uint16_t>(dacs_[c]);
            shadows_[c] = outputs_[c];
        }
        // The bank's bit flips at each strobe it takes part in, which lets a reader tell a new
        // strobe from the one before. A bank that is skipped keeps its bit.
        bankWord_ ^= 1u << b;
    }
    return bankWord_;
}

void tTarvelFpga::update() {
    std::uint32_t word = 0;
    bool push = false;
    {
        const std::lock_guard guard(lock_);
        ++updates_;
        for (const std::uint32_t channel : order_) {
            // When the samples run out, the channels left in the order keep their last outputs.
            // That counts as one underflow, however many channels are missing.
            if (samples_.empty()) {
                ++underflows_;
                break;
            }
            outputs_[channel] = samples_.front();
            shadows_[channel] = samples_.front();
            samples_.pop_front();
        }
        // Toggles at each update, even one that ran dry or whose record is dropped. If the words
        // were 1, 0, 1 and the second is dropped, the host sees 1 twice in a row.
        updateWord_ ^= 1;
        word = updateWord_;
        // Dropping comes before delaying, and delaying before holding, so an update falls under
        // just one of them.
        if (drops_ != 0) {
            --drops_;
        } else if (delayedPushes_ != 0 || !updatePushesDue_.empty()) {
            // Records stay in update order: one behind a late one waits for it.
            const std::uint64_t lag = delayedPushes_ != 0 ? pushDelay_ : 0;
            if (delayedPushes_ != 0) --delayedPushes_;
            const std::uint64_t due = qxbench::clockNanoseconds() + lag;
            const std::uint64_t after = updatePushesDue_.empty() ? due : updatePushesDue_.back().first;
            // The later of the two times is taken: a record due at 100 behind one due at 500 is
            // queued for 500. This keeps the queue sorted, as clockMoved needs.
            updatePushesDue_.emplace_back(due > after ? due : after, word);
        } else if (holding_) {
            // Held updates are only counted, since release() sends a single record with the latest
            // word.
            ++held_;
        } else {
            push = true;
        }
    }
    // Pushed with lock_ released, because the record's other entries may name registers of this
    // FPGA, whose read hooks take the same lock.
    if (push) statusPush_.pushGroup(kUpdateGroup, word);
}

// Sends the current word again without toggling it, and without regard to drops, delays or
// holding. Other groups are ignored.
void tTarvelFpga::pushRequested(std::uint32_t group) {
    std::uint32_t word = 0;
    {
        const std::lock_guard guard(lock_);
        if (group == kUpdateGroup) word = updateWord_;
        else if (group == kBankGroup) word = bankWord_;
        else return;
    }
    statusPush_.pushGroup(group, word);
}

void tTarvelFpga::holdPushes() {
    const std::lock_guard guard(lock_);
    holding_ = true;
}

// Ends the holding and sends one record for the held updates together: after three of them it
// carries only the last word. Returns false if none was held or if the endpoint refuses the push;
// the held count is cleared either way.
bool tTarvelFpga::release() {
    std::uint32_t word = 0;
    {
        const std::lock_guard guard(lock_);
        const bool any = held_ != 0;
        holding_ = false;
        held_ = 0;
        if (!any) return false;
        word = updateWord_;
    }
    return statusPush_.pushGroup(kUpdateGroup, word);
}

// Replaces the number of drops still outstanding; it does not add to it.
void tTarvelFpga::dropPushes(std::uint32_t count) {
    const std::lock_guard guard(lock_);
    drops_ = count;
}

std::uint32_t tTarvelFpga::heldPushes() const {
    const std::lock_guard guard(lock_);
    return held_;
}

// The count field is masked out because it comes from the FIFO. Fill flags given here are added to
// the real ones and cannot hide them.
void tTarvelFpga::setFifoStatus(std::uint32_t bits) {
    const std::lock_guard guard(lock_);
    fifoStatus_ = bits & ~kCountMask;
}

std::vector<std::uint32_t> tTarvelFpga::fifoStatusWrites() const {
    const std::lock_guard guard(lock_);
    return fifoStatusWrites_;
}

std::vector<std::uint32_t> tTarvelFpga::resetWrites() const {
    const std::lock_guard guard(lock_);
    return resetWrites_;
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

std::uint16_t tTarvelFpga::output(std::uint32_t i) const {
    const std::lock_guard guard(lock_);
    return outputs_.at(i);
}

// Only bit 0 of the register decides, the same bit that makes a strobe skip the bank.
bool tTarvelFpga::hardwareTimed(std::uint32_t bank) const {
    const std::lock_guard guard(lock_);
    return (hardwareTimed_.at(bank) & 1) != 0;
}

std::vector<std::uint32_t> tTarvelFpga::hardwareTimedWrites() const {
    const std::lock_guard guard(lock_);
    return hardwareTimedWrites_;
}

// The order in use, without one that is still being loaded.
std::vector<std::uint32_t> tTarvelFpga::order() const {
    const std::lock_guard guard(lock_);
    return order_;
}

std::vector<std::uint16_t> tTarvelFpga::fifoSamples() const {
    const std::lock_guard guard(lock_);
    return {samples_.begin(), samples_.end()};
}

void tTarvelFpga::emptyFifo() {
    const std::lock_guard guard(lock_);
    samples_.clear();
}

// Counts updates whether or not their records were sent.
std::uint32_t tTarvelFpga::updates() const {
    const std::lock_guard guard(lock_);
    return updates_;
}

std::uint32_t tTarvelFpga::underflows() const {
    const std::lock_guard guard(lock_);
    return underflows_;
}

std::uint32_t tTarvelFpga::overflows() const {
    const std::lock_guard guard(lock_);
    return overflows_;
}

std::uint32_t tTarvelFpga::updateWord() const {
    const std::lock_guard guard(lock_);
    return updateWord_;
}

std::uint32_t tTarvelFpga::bankWord() const {
    const std::lock_guard guard(lock_);
    return bankWord_;
}

}  // namespace qxhw
