/*
 * Simulates a SPI flash with sector erase, write protection, busy polling and a power cut at a
 * chosen change. windowRead and windowWrite decode the command from the port settings and report a
 * format they do not know. A program or erase passes startChange, which checks and uses up the
 * write enable, and then landChange, which decides whether the cells really change. Commands
 * refused for the chip's state are counted in refused_ rather than reported, and status reads run
 * the busy count down.
 */
#include <qx/hw/spiFlash.h>

namespace qxhw {

namespace {
// The port's transfer format for the flash: bus settings (bit 30 is not part of the format), and
// the read and write modes apart from their address and data bit counts (8-bit command prefix,
// bit 15 set).
constexpr std::uint32_t kBusSettings = 0x14044410;
constexpr std::uint32_t kBusSettingsFree = 0x40000000;
// Leaves out bits 21:16 and 30:24, which hold the address and data bit counts and are checked per
// command.
constexpr std::uint32_t kModeFixedBits = 0x80C0FFFF;
constexpr std::uint32_t kMode = 0x00008008;
constexpr std::uint32_t kReadMode = 1;
constexpr std::uint32_t kWriteMode = 2;
constexpr std::uint32_t kPrefix = 3;

// Mode 0x08188008, for example, holds 24 address bits and 8 data bits.
std::uint32_t addressBits(std::uint32_t mode) { return (mode >> 16) & 0x3F; }
std::uint32_t dataBits(std::uint32_t mode) { return (mode >> 24) & 0x7F; }

constexpr std::uint8_t kRead = 0x03;
constexpr std::uint8_t kReadStatus = 0x05;
constexpr std::uint8_t kWriteEnable = 0x06;
constexpr std::uint8_t kProgram = 0x02;
constexpr std::uint8_t kEraseSector = 0x20;
constexpr std::uint8_t kEnableStatusWrite = 0x50;
constexpr std::uint8_t kWriteStatus = 0x01;
}  // namespace

// Starts fully erased, with every bit set.
tSpiFlash::tSpiFlash(std::size_t size) : bytes_(size, 0xFF) {}

std::uint8_t tSpiFlash::statusRegister() const {
    return static_cast<std::uint8_t>((busyLeft_ != 0 ? kBusy : 0) | (writeEnabled_ ? kWriteEnabled : 0) |
                                     protection_);
}

// A value of 2 lets two programs or erases land; from the third on, none do until restorePower.
void tSpiFlash::cutPowerAfter(std::uint64_t changes) { cutAfter_ = changes; }
void tSpiFlash::restorePower() { cutAfter_ = kNever; }

void tSpiFlash::startLog() {
    log_.clear();
    logging_ = true;
}

std::vector<tSpiFlash::tTransaction> tSpiFlash::stopLog() {
    logging_ = false;
    std::vector<tTransaction> taken;
    // The swap also leaves log_ empty.
    taken.swap(log_);
    return taken;
}

void tSpiFlash::record(bool write, std::uint8_t command, std::uint32_t address, std::uint8_t data) {
    // Counted whether or not the log is running.
    ++transactions_;
    if (logging_) log_.push_back({write, command, address, data});
}

bool tSpiFlash::speaksFormat(const tPortState& port, std::uint32_t mode) const {
    return port.inMode(tPortMode::kSPI) && (port.settings[0] & ~kBusSettingsFree) == kBusSettings &&
           (port.settings[mode] & kModeFixedBits) == kMode;
}

bool tSpiFlash::inside(std::uint32_t address) {
    if (address < bytes_.size()) return true;
    qxbench::reportFailure("SPI flash of 0x%zx bytes: access at 0x%x", bytes_.size(), address);
    return false;
}

bool tSpiFlash::isProtected(std::uint32_t address) const {
    const std::uint32_t level = protection_ >> 2;
    if (level == 0) return false;
    if (level == 7) return true;
    // Each level below 7 doubles the protected area at the top. For 0x100000 bytes, level 3
    // protects 0x100000 >> 4 = 0x10000 bytes, from 0xF0000 up; level 6 protects the upper half.
    const std::size_t protectedBytes = bytes_.size() >> (7 - level);
    return address >= bytes_.size() - protectedBytes;
}

bool tSpiFlash::startChange(std::uint32_t address) {
    // A refused change keeps the write enable and starts no busy time.
    if (busyLeft_ != 0 || !writeEnabled_ || isProtected(address)) {
        ++refused_;
        return false;
    }
    writeEnabled_ = false;
    busyLeft_ = busyPolls_;
    return true;
}

bool tSpiFlash::landChange() {
    // Called after startChange, so a change lost to the power cut has still used up its write
    // enable and started the busy time.
    if (cutAfter_ == 0) return false;
    if (cutAfter_ != kNever) --cutAfter_;
    return true;
}

std::uint64_t tSpiFlash::windowRead(const tPortState& port, std::uint32_t address, std::uint8_t width) {
    const std::uint32_t mode = port.settings[kReadMode];
    const auto command = static_cast<std::uint8_t>(port.settings[kPrefix] >> 16);
    const bool known =
        width == 1 && speaksFormat(port, kReadMode) && dataBits(mode) == 8 &&
        ((command == kRead && addressBits(mode) == 24) || (command == kReadStatus && addressBits(mode) == 0));
    if (!known) {
        qxbench::reportFailure("SPI flash: read of %u bytes with command 0x%02x, mode 0x%08x, bus 0x%08x", width,
                               command, mode, port.settings[0]);
        return ~std::uint64_t{0} >> (64 - 8 * width);
    }
    std::uint8_t value = 0xFF;
    if (command == kReadStatus) {
        // Taken before the count drops, so a count of 1 still gives one busy answer.
        value = statusRegister();
        if (busyLeft_ != 0 && busyLeft_ != kForever) --busyLeft_;
        record(false, command, 0, value);
        return value;
    }
    // An address outside the chip returns 0xFF and is neither counted nor logged as a transaction.
    if (!inside(address)) return value;
    // A read during a change also returns 0xFF, but is logged and counted as refused.
    if (busyLeft_ != 0) {
        ++refused_;
    } else {
        value = bytes_[address];
    }
    record(false, command, address, value);
    return value;
}

void tSpiFlash::windowWrite(const tPortState& port, std::uint32_t address, std::uint8_t width, std::uint64_t value) {
    const std::uint32_t mode = port.settings[kWriteMode];
    const auto command = static_cast<std::uint8_t>(port.settings[kPrefix]);
    const std::uint32_t bits = addressBits(mode);
    const std::uint32_t data = dataBits(mode);
    // Each command must come with exactly its own address and data lengths; a program with 16
    // address bits, for example, is rejected.
    bool known = width == 1 && speaksFormat(port, kWriteMode);
    switch (command) {
    case kWriteEnable:
    case kEnableStatusWrite: known = known && bits == 0 && data == 0; break;
    case kWriteStatus: known = known && bits == 0 && data == 8; break;
    case kProgram: known = known && bits == 24 && data == 8; break;
    case kEraseSector: known = known && bits == 24 && data == 0; break;
    default: known = false; break;
    }
    if (!known) {
        qxbench::reportFailure("SPI flash: write of %u bytes with command 0x%02x, mode 0x%08x, bus 0x%08x", width,
                               command, mode, port.settings[0]);
        return;
    }
    // Data or address that the command does not carry is forced to zero, so the log shows no stray
    // values.
    const auto byte = static_cast<std::uint8_t>(data != 0 ? value : 0);
    if (bits == 0) address = 0;
    if (bits != 0 && !inside(address)) return;
    record(true, command, address, byte);
    // The status write permission lasts for one write command: it is cleared here whatever
    // follows, so kEnableStatusWrite must be the last write before kWriteStatus. Status reads in
    // between do not disturb it.
    const bool wasStatusWriteEnabled = statusWriteEnabled_;
    statusWriteEnabled_ = false;
    switch (command) {
    case kWriteEnable:
        if (busyLeft_ != 0) {
            ++refused_;
        } else {
            writeEnabled_ = true;
        }
        break;
    case kEnableStatusWrite: statusWriteEnabled_ = busyLeft_ == 0; break;
    case kWriteStatus:
        if (busyLeft_ != 0 || !wasStatusWriteEnabled) {
            // A status write neither starts busy time nor uses up the power countdown; once power
            // is cut it is dropped without being counted as refused.
            ++refused_;
        } else if (cutAfter_ != 0) {
            protection_ = byte & kProtectionBits;
        }
        break;
    case kProgram:
        // The order matters: a change refused by startChange must not use up the power countdown
        // in landChange.
        if (startChange(address) && landChange()) {
            // Programming can clear bits but not set them: 0xF0 programmed with 0x3C becomes 0x30.
            // An erase is needed to get ones back.
            bytes_[address] &= byte;
            ++programs_;
        }
        break;
    case kEraseSector:
        if (startChange(address) && landChange()) {
            // Rounds down to the sector start, which needs a power-of-two sector size: with
            // 0x1000, address 0x1234 erases from 0x1000. The loop stops at the end of the array if
            // the last sector is short.
            const std::uint32_t sector = address & ~(kSectorSize - 1);
            for (std::uint32_t i = 0; i < kSectorSize && sector + i < bytes_.size(); ++i) bytes_[sector + i] = 0xFF;
            ++erases_;
        }
        break;
    default: break;
    }
}

}  // namespace qxhw
