/*
 * Simulates an FPGA window inside a PCI BAR by installing read and write handlers on a register
 * file. Two-sided registers keep what is written apart from what is read, while plain ones live in
 * the BAR's own storage. Writes feed the channel list, the busy countdowns and the overflow
 * interrupt. push sends that interrupt through the connected bridge once an overflow is pending
 * and both the overflow and MSI are enabled, and it is tried again whenever one of these may have
 * changed. Where both locks are needed, bridgeLock_ is taken before lock_.
 */
#include <qx/hw/solvanderFpga.h>

namespace qxhw {

const std::vector<std::uint32_t>& tSolvanderFpga::twoSidedOffsets() {
    static const std::vector<std::uint32_t> offsets{
        0x100,  // clock pass FETs: control / status
        kTemperatureSensors,
        kTemperatureSensors + 4,  // temperature sensors: control / status
        kTemperatureSensors + 8,
        kAcquisition + 0x04,
        kAcquisition + 0x0C,  // channel config, trigger config
        kAcquisition + 0x10,
        kAcquisition + 0x14,  // acquisition control, interrupts
        kAcquisition + 0x20,  // calibration control / status
    };
    return offsets;
}

tSolvanderFpga::tSolvanderFpga(qxbench::tRegisterFile& bar, const tSolvanderFpgaIdentity& identity) : bar_(bar) {
    // Checked before the first poke; a BAR that is too small is reported and gets no handlers.
    if (bar.size() < kWindowOffset + kWindowSize) {
        qxbench::reportFailure("Solvander FPGA: BAR of 0x%zx bytes cannot hold the FPGA window", bar.size());
        return;
    }
    bar.poke32(kWindowOffset + kSignature, identity.signature);
    bar.poke32(kWindowOffset + kRevision, identity.revision);
    bar.poke32(kWindowOffset + kOldestCompatibleRevision, identity.oldestCompatibleRevision);
    for (const std::uint32_t offset : twoSidedOffsets()) {
        // The entry made here also marks the offset as two-sided for setReadSide.
        readSide_[offset] = 0;
        // The handlers capture this, so the object must stay in place and alive while the BAR is
        // accessed.
        bar.onRead(kWindowOffset + offset, [this, offset](std::uint64_t, std::uint8_t) -> std::uint64_t {
            const std::lock_guard guard(lock_);
            return readTwoSided(offset);
        });
        bar.onWrite(kWindowOffset + offset, [this, offset](std::uint64_t, std::uint8_t, std::uint64_t value) {
            {
                const std::lock_guard guard(lock_);
                writeSide_[offset].push_back(static_cast<std::uint32_t>(value));
                takeChannelListWrite(offset, static_cast<std::uint32_t>(value));
                takeWrite(offset, static_cast<std::uint32_t>(value));
            }
            // Runs after lock_ is released, because push takes bridgeLock_ first and then lock_
            // itself.
            if (offset == kInterruptControl) push();
        });
    }
    // The endpoint's MSI enable strobes: on and off are not kept.
    bar.onWrite(kWindowOffset + kMSIControl, [this](std::uint64_t at, std::uint8_t width, std::uint64_t value) {
        {
            const std::lock_guard guard(lock_);
            // The two strobe bits are stripped from the stored value and kept as msi_ instead. If
            // both are set, off wins because it is tested last.
            bar_.poke(at, width, value & ~std::uint64_t{3});
            if ((value & 1) != 0) msi_ = true;
            if ((value & 2) != 0) msi_ = false;
        }
        // Enabling MSI can release an overflow that was already pending.
        push();
    });
    // The two plain registers of the channel list keep what is written as well.
    for (const std::uint32_t offset : {kChannelOrder, kClearChannelOrder}) {
        bar.onWrite(kWindowOffset + offset,
                    [this, offset](std::uint64_t at, std::uint8_t width, std::uint64_t value) {
                        const std::lock_guard guard(lock_);
                        bar_.poke(at, width, value);
                        takeChannelListWrite(offset, static_cast<std::uint32_t>(value));
                    });
    }
}

// Removes the arm listener, which captures this and must not outlive the object.
tSolvanderFpga::~tSolvanderFpga() { connect(nullptr); }

// Under the FPGA's lock.
std::uint32_t tSolvanderFpga::readTwoSided(std::uint32_t windowOffset) {
    std::uint32_t value = readSide_[windowOffset];
    // Busy is added to the returned copy, not to the stored value. With a count of 2, two reads
    // show it and the third does not; kForever keeps it on. The trigger configuration below works
    // the same way with its own count.
    if (windowOffset == kAcquisitionControl && busyLeft_ != 0) {
        value |= 1;
        ++busySeen_;
        if (busyLeft_ != kForever) --busyLeft_;
    }
    if (windowOffset == kTriggerConfig && triggerBusyLeft_ != 0) {
        value |= kTriggerBusy;
        ++triggerBusySeen_;
        if (triggerBusyLeft_ != kForever) --triggerBusyLeft_;
    }
    return value;
}

// Under the FPGA's lock.
void tSolvanderFpga::takeWrite(std::uint32_t windowOffset, std::uint32_t value) {
    // Each write restarts the busy count of its register, so changed settings apply from the next
    // write.
    if (windowOffset == kAcquisitionControl) busyLeft_ = busyReads_;
    if (windowOffset == kTriggerConfig) triggerBusyLeft_ = triggerBusyReads_;
    if (windowOffset != kInterruptControl) return;
    // Clear is handled first and disable last: 0x300 drops the overflow and enables, while 0x600
    // ends up disabled.
    if ((value & 0x100) != 0) overflow_ = false;
    if ((value & 0x200) != 0) overflowEnabled_ = true;
    if ((value & 0x400) != 0) overflowEnabled_ = false;
}

void tSolvanderFpga::setAcquisitionBusyReads(std::uint32_t reads) {
    const std::lock_guard guard(lock_);
    busyReads_ = reads;
}

// Returns how many reads were answered busy, not the number set.
std::uint32_t tSolvanderFpga::acquisitionBusyReads() const {
    const std::lock_guard guard(lock_);
    return busySeen_;
}

void tSolvanderFpga::setTriggerBusyReads(std::uint32_t reads) {
    const std::lock_guard guard(lock_);
    triggerBusyReads_ = reads;
}

std::uint32_t tSolvanderFpga::triggerBusyReads() const {
    const std::lock_guard guard(lock_);
    return triggerBusySeen_;
}

// The bridge's listeners run under its listener lock and take the connection lock in push: the
// listener is added and removed without the connection lock held.
void tSolvanderFpga::connect(tDrevokBridge* bridge, tChipWords chipWords) {
    tDrevokBridge* previous = nullptr;
    std::uint64_t token = 0;
    {
        // Clearing bridge_ under the lock stops pushes to the old bridge before its listener is
        // removed; the token is kept for that removal.
        const std::lock_guard connection(bridgeLock_);
        previous = bridge_;
        token = armListener_;
        bridge_ = nullptr;
        armListener_ = 0;
    }
    if (previous != nullptr) previous->removeArmListener(token);
    if (bridge == nullptr) return;
    // An overflow still pending goes with the next push the bridge can take.
    token = bridge->addArmListener([this] { push(); });
    // Until bridge_ is set here, push returns false, so a listener call that comes earlier sends
    // nothing and the overflow stays pending.
    const std::lock_guard connection(bridgeLock_);
    bridge_ = bridge;
    chipWords_ = std::move(chipWords);
    armListener_ = token;
}

bool tSolvanderFpga::raiseOverflow() {
    {
        const std::lock_guard guard(lock_);
        // Stays set even when the push fails, so a later enable or bridge arming can still deliver
        // it.
        overflow_ = true;
    }
    return push();
}

bool tSolvanderFpga::push() {
    // Held for the whole push, so connect cannot swap the bridge midway. lock_ is released before
    // chipWords_ and raiseInterrupt run; they must not call connect or push on this object, which
    // need bridgeLock_.
    const std::lock_guard connection(bridgeLock_);
    std::uint32_t byteOffset = 0;
    {
        const std::lock_guard guard(lock_);
        // A push leaves overflow_ set; writing bit 0x100 to the interrupt control clears it.
        if (bridge_ == nullptr || !overflow_ || !overflowEnabled_ || !msi_) return false;
        byteOffset = bar_.peek32(kWindowOffset + kMSIBaseAddress) & 0xFF;
    }
    // Just long enough to reach the overflow byte: offset 5 needs 5 / 2 + 1 = 3 words and uses
    // word 2.
    std::vector<std::uint16_t> words(byteOffset / 2 + 1, 0);
    if (chipWords_) {
        const auto chip = chipWords_();
        // Chip words beyond the end of the message are dropped.
        for (std::size_t i = 0; i < chip.size() && i < words.size(); ++i) words[i] = chip[i];
    }
    // Little-endian words: an odd offset puts the byte in the high half.
    words[byteOffset / 2] = static_cast<std::uint16_t>(kOverflowBit << (8 * (byteOffset % 2)));
    const std::uint32_t noInterruptWord[] = {0};
    if (!bridge_->raiseInterrupt(noInterruptWord, words)) return false;
    const std::lock_guard guard(lock_);
    ++pushes_;
    return true;
}

bool tSolvanderFpga::overflowPending() const {
    const std::lock_guard guard(lock_);
    return overflow_;
}

bool tSolvanderFpga::msiEnabled() const {
    const std::lock_guard guard(lock_);
    return msi_;
}

std::uint32_t tSolvanderFpga::pushCount() const {
    const std::lock_guard guard(lock_);
    return pushes_;
}

// Under the FPGA's lock.
void tSolvanderFpga::takeChannelListWrite(std::uint32_t windowOffset, std::uint32_t value) {
    // Fields are masked to their width, so 0x27 adds channel 7.
    if (windowOffset == kChannelOrder) scanList_.addChannel(value & 0x1Fu);
    else if (windowOffset == kChannelConfig) scanList_.setGain(value & 0x3u);
    else if (windowOffset == kClearChannelOrder && (value & 1u) != 0) scanList_.clear();
}

void tSolvanderFpga::setReadSide(std::uint32_t windowOffset, std::uint32_t value) {
    const std::lock_guard guard(lock_);
    // Two-sided offsets change what their read handler returns; all others go straight into BAR
    // storage.
    if (readSide_.count(windowOffset) != 0) readSide_[windowOffset] = value;
    else bar_.poke32(kWindowOffset + windowOffset, value);
}

void tSolvanderFpga::setTemperatureWord(std::uint32_t sensor, std::uint32_t word) {
    if (sensor >= kTemperatureSensorCount) {
        qxbench::reportFailure("Solvander FPGA: there is no temperature sensor %u", sensor);
        return;
    }
    // Sensor registers are four bytes apart, so sensor 2 is at kTemperatureSensors + 8.
    setReadSide(kTemperatureSensors + 4 * sensor, word);
}

std::vector<std::uint32_t> tSolvanderFpga::writesAt(std::uint32_t windowOffset) const {
    // The log is filled by the two-sided handlers; for plain registers the result is empty, and
    // stored shows their current value.
    const std::lock_guard guard(lock_);
    const auto found = writeSide_.find(windowOffset);
    return found == writeSide_.end() ? std::vector<std::uint32_t>{} : found->second;
}

std::uint32_t tSolvanderFpga::stored(std::uint32_t windowOffset) const {
    return bar_.peek32(kWindowOffset + windowOffset);
}

}  // namespace qxhw
