/*
 * Simulates an FPGA's byte-wide registers as seen through a port in SPI mode. windowRead and
 * windowWrite first check width, address and port format; a transfer that fails is counted as lost
 * and changes no register. An accepted write is logged and, except at two-sided addresses, becomes
 * the value read back, then may drive the channel list, clock, interrupt or temperature logic.
 * Slow operations are countdowns that advance with register reads, not with time, so a poll loop
 * sees them finish after a set number of polls. lock_ guards the shared state, and callbacks are
 * copied under it but run after its release.
 */
#include <qx/hw/quentaFpga.h>

namespace qxhw {

namespace {
constexpr std::uint32_t kBusSettings = 0x0404440C;
constexpr std::uint32_t kBusSettingsFree = 0x40000000;  // bit 30 is not part of the format
constexpr std::uint32_t kReadMode = 0x08060102;
constexpr std::uint32_t kWriteMode = 0x08060002;
constexpr std::uint32_t kPrefixFields = 0x00FF00FF;  // write prefix bits 7:0, read prefix bits 23:16
constexpr std::uint32_t kPrefix = 0x00000003;
}  // namespace

tQuentaFpgaContents tQuentaFpgaContents::malvora() {
    tQuentaFpgaContents contents;
    // At these addresses a write leaves the read value alone. Some get their read value from
    // dedicated logic instead, such as the temperature control at 0x17 and the clock manager at
    // 0x1C.
    contents.twoSided = {0x0E, 0x14, 0x17, 0x1A, 0x1B, 0x1C};
    return contents;
}

tQuentaFpga::tQuentaFpga(const tQuentaFpgaContents& contents) {
    // The three four-byte identity fields fill addresses 0 to 11 in order, element 0 of each at
    // its lowest address.
    for (std::uint32_t i = 0; i < 4; ++i) {
        readSide_[i] = contents.signature[i];
        readSide_[4 + i] = contents.revision[i];
        readSide_[8 + i] = contents.oldestCompatibleRevision[i];
    }
    for (const std::uint8_t address : contents.twoSided) twoSided_[address] = true;
}

bool tQuentaFpga::speaksFormat(const tPortState& port) {
    // Bits outside the masks are ignored: bus settings 0x4404440C pass because bit 30 is dropped,
    // and a prefix register of 0xAB00CD03 passes because its masked value is 0x00000003.
    return port.inMode(tPortMode::kSPI) && (port.settings[0] & ~kBusSettingsFree) == kBusSettings &&
           port.settings[1] == kReadMode && port.settings[2] == kWriteMode &&
           (port.settings[3] & kPrefixFields) == kPrefix;
}

std::uint64_t tQuentaFpga::windowRead(const tPortState& port, std::uint32_t address, std::uint8_t width) {
    const std::lock_guard guard(lock_);
    if (width != 1 || address >= kRegisters || !speaksFormat(port)) {
        ++lost_;
        // A lost read returns all ones in the width asked for: width 2 shifts by 48 and gives
        // 0xFFFF.
        return ~std::uint64_t{0} >> (64 - 8 * width);
    }
    ++transfers_;
    if (address == kClockManager) return readClockManager();
    // Bit 0 is computed from overflow_, whatever the stored byte holds: a stored 0x81 reads as
    // 0x80 when no overflow is pending.
    if (address == kInterrupts) return (readSide_[address] & ~1u) | (overflow_ ? 1u : 0u);
    std::uint8_t value = readSide_[address];
    // The busy bit goes into the returned copy, so the stored configuration stays as it was. With
    // a count of 2, the next two reads show busy and the third does not.
    if (address == kChannelConfig && busyLeft_ != 0) {
        value |= kBusy;
        ++busyReadsSeen_;
        if (busyLeft_ != kBusyForever) --busyLeft_;
    }
    if (address == kTemperatureControl) value = pollTemperature();
    return value;
}

void tQuentaFpga::windowWrite(const tPortState& port, std::uint32_t address, std::uint8_t width,
                              std::uint64_t value) {
    // Both callbacks are copied out under the lock and called after the inner scope ends, so they
    // may call this object's locking methods.
    tWriteHook hook;
    std::function<void()> line;
    const auto byte = static_cast<std::uint8_t>(value);
    {
        const std::lock_guard guard(lock_);
        if (width != 1 || address >= kRegisters || !speaksFormat(port)) {
            ++lost_;
            return;
        }
        ++transfers_;
        // Logged before the hook runs, so a hook that calls writesAt finds its own byte there.
        writes_[static_cast<std::uint8_t>(address)].push_back(byte);
        if (!twoSided_[address]) readSide_[address] = byte;
        takeChannelListWrite(static_cast<std::uint8_t>(address), byte);
        if (address == kClockManager) takeClockManagerWrite(byte);
        if (address == kInterrupts && takeInterruptControlWrite(byte)) line = line_;
        if (address == kTemperatureControl) takeTemperatureWrite(byte);
        const auto found = hooks_.find(static_cast<std::uint8_t>(address));
        if (found != hooks_.end()) hook = found->second;
    }
    if (line) line();
    if (hook) hook(byte);
}

// Under the FPGA's lock.
void tQuentaFpga::takeClockManagerWrite(std::uint8_t value) {
    // Command bytes change individual status bits; any other value is logged by the caller but
    // does nothing here.
    std::uint8_t& status = readSide_[kClockManager];
    switch (value) {
    case 0x01: status = static_cast<std::uint8_t>((status | kClockManagerOn) & ~kClockManagerRestarted); break;
    case 0x02:
        // Only the countdown starts here. The restarted bit appears on a later read, and command
        // 0x01 is what clears it.
        restarting_ = true;
        restartLeft_ = restartPolls_;
        break;
    case 0x10:
        // Entering reset drops the lock at once and cancels a pending one, so later reads cannot
        // report it.
        status = static_cast<std::uint8_t>((status | kLockInReset) & ~kLocked);
        locking_ = false;
        break;
    case 0x20:
        // Leaving reset does not set kLocked; readClockManager does so when its countdown runs
        // out.
        status = static_cast<std::uint8_t>(status & ~kLockInReset);
        locking_ = true;
        lockLeft_ = lockPolls_;
        break;
    default: break;
    }
}

// Under the FPGA's lock: a read of 0x1C, which counts towards a pending restart and lock.
std::uint8_t tQuentaFpga::readClockManager() {
    std::uint8_t& status = readSide_[kClockManager];
    // The bit is set on the read that finds the count at zero: with a count of 2, two reads come
    // back without it and the third has it. Restart and lock count independently, both on the same
    // read. A count of kForever stays put, so that operation does not finish.
    if (restarting_) {
        if (restartLeft_ == 0) {
            restarting_ = false;
            status |= kClockManagerRestarted;
        } else if (restartLeft_ != kForever) {
            --restartLeft_;
        }
    }
    if (locking_) {
        if (lockLeft_ == 0) {
            locking_ = false;
            status |= kLocked;
        } else if (lockLeft_ != kForever) {
            --lockLeft_;
        }
    }
    return status;
}

// Under the FPGA's lock.
bool tQuentaFpga::takeInterruptControlWrite(std::uint8_t value) {
    // The state before the write is kept so that the caller fires the line on a change to
    // asserted, not on each write while it is already asserted. Enable is tested after disable, so
    // 0x18 ends up enabled.
    const bool was = assertedLocked();
    if ((value & 0x04) != 0) overflow_ = false;
    if ((value & 0x08) != 0) overflowEnabled_ = false;
    if ((value & 0x10) != 0) overflowEnabled_ = true;
    return !was && assertedLocked();
}

// The count is copied when command 0x02 arrives, so a restart already running keeps its old one.
void tQuentaFpga::setRestartPolls(std::uint32_t polls) {
    const std::lock_guard guard(lock_);
    restartPolls_ = polls;
}

// Likewise copied at command 0x20; a lock already pending is not affected.
void tQuentaFpga::setLockPolls(std::uint32_t polls) {
    const std::lock_guard guard(lock_);
    lockPolls_ = polls;
}

void tQuentaFpga::raiseOverflow() {
    std::function<void()> line;
    {
        const std::lock_guard guard(lock_);
        // A second overflow while the interrupt is already asserted does not call the line again.
        const bool was = assertedLocked();
        overflow_ = true;
        if (!was && assertedLocked()) line = line_;
    }
    if (line) line();
}

bool tQuentaFpga::overflowPending() const {
    const std::lock_guard guard(lock_);
    return overflow_;
}

bool tQuentaFpga::interruptAsserted() const {
    const std::lock_guard guard(lock_);
    return assertedLocked();
}

// A call that copied the old line before this took the lock may still run it after this returns.
void tQuentaFpga::setInterruptLine(std::function<void()> line) {
    const std::lock_guard guard(lock_);
    line_ = std::move(line);
}

// Under the FPGA's lock.
void tQuentaFpga::takeChannelListWrite(std::uint8_t address, std::uint8_t value) {
    switch (address) {
    // Bits above the field are dropped: 0x25 adds channel 5.
    case kChannelOrder: scanList_.addChannel(value & 0x1Fu); break;
    case kChannelConfig: scanList_.setGain(value & 0x3u); break;
    case kClearChannelOrder:
        if ((value & 1u) != 0) scanList_.clear();
        break;
    // Returning here keeps writes to other registers from reaching the busy reload below.
    default: return;
    }
    // Each of the three registers restarts the busy count, even a clear write whose bit 0 is 0.
    busyLeft_ = busyReadsPerWrite_;
}

// Under the FPGA's lock.
void tQuentaFpga::takeTemperatureWrite(std::uint8_t value) {
    // Without the start bit the write leaves a running conversion untouched.
    if ((value & kConversionStart) == 0) return;
    // The done bit must go first, or a poll would take the previous conversion's result for the
    // new one.
    readSide_[kTemperatureControl] &= static_cast<std::uint8_t>(~kConversionDone);
    converting_ = true;
    conversionLeft_ = conversionPolls_;
}

// Under the FPGA's lock: one read of 0x17, which may end the conversion.
std::uint8_t tQuentaFpga::pollTemperature() {
    ++temperaturePolls_;
    if (converting_) {
        // A count of 1 gives one read without the done bit, and the second read sets and returns
        // it.
        if (conversionLeft_ == 0) {
            readSide_[kTemperatureControl] |= kConversionDone;
            converting_ = false;
        } else if (conversionLeft_ != kConversionNeverDone) {
            --conversionLeft_;
        }
    }
    return readSide_[kTemperatureControl];
}

void tQuentaFpga::setTemperature(std::uint8_t high, std::uint8_t low) {
    const std::lock_guard guard(lock_);
    readSide_[kTemperatureHigh] = high;
    readSide_[kTemperatureLow] = low;
}

// Used from the next conversion start onward.
void tQuentaFpga::setConversionPolls(std::uint32_t polls) {
    const std::lock_guard guard(lock_);
    conversionPolls_ = polls;
}

// Returns how many times the temperature control was read through the window, not the value given
// to setConversionPolls.
std::uint64_t tQuentaFpga::conversionPolls() const {
    const std::lock_guard guard(lock_);
    return temperaturePolls_;
}

// Loaded by the next channel list write; the count already running is left as it is.
void tQuentaFpga::setBusyReads(std::uint32_t reads) {
    const std::lock_guard guard(lock_);
    busyReadsPerWrite_ = reads;
}

std::uint64_t tQuentaFpga::busyReads() const {
    const std::lock_guard guard(lock_);
    return busyReadsSeen_;
}

void tQuentaFpga::setReadSide(std::uint8_t address, std::uint8_t value) {
    // Bypasses the write path: nothing is logged, no hook runs, and two-sided addresses change as
    // well.
    const std::lock_guard guard(lock_);
    readSide_[address] = value;
    // The interrupt status's bit 0 is the overflow itself (set so, it raises no interrupt).
    if (address == kInterrupts) overflow_ = (value & 1u) != 0;
}

// Gives the stored byte without advancing a countdown or adding the busy bit that a window read
// would show.
std::uint8_t tQuentaFpga::readSide(std::uint8_t address) const {
    const std::lock_guard guard(lock_);
    return readSide_[address];
}

std::vector<std::uint8_t> tQuentaFpga::writesAt(std::uint8_t address) const {
    const std::lock_guard guard(lock_);
    const auto found = writes_.find(address);
    // An address never written gives an empty vector; the lookup adds no entry.
    return found == writes_.end() ? std::vector<std::uint8_t>{} : found->second;
}

void tQuentaFpga::onWrite(std::uint8_t address, tWriteHook hook) {
    const std::lock_guard guard(lock_);
    // One hook per address, the latest replacing the one before; an empty function turns it off,
    // since windowWrite tests it before the call.
    hooks_[address] = std::move(hook);
}

// Counts accepted transfers; rejected ones are in lostTransfers, and no transfer is in both.
std::uint64_t tQuentaFpga::transfers() const {
    const std::lock_guard guard(lock_);
    return transfers_;
}

std::uint64_t tQuentaFpga::lostTransfers() const {
    const std::lock_guard guard(lock_);
    return lost_;
}

}  // namespace qxhw
