/*
 * Simulates a byte-addressed EEPROM behind an SPI port, reporting each access that breaks its
 * protocol. Both window methods go through acceptable first, then decode the command from the
 * port's prefix and mode registers. A write needs a write enable before it, uses that enable up
 * and leaves the chip busy; status reads then count the busy time down. The caller must therefore
 * poll the status between one write and the next command or data read.
 */
#include <qx/hw/serialEEPROM.h>

namespace qxhw {

namespace {
// The port registers, as tPortState::settings holds them.
constexpr std::size_t kBusSettings = 0;
constexpr std::size_t kReadMode = 1;
constexpr std::size_t kWriteMode = 2;
constexpr std::size_t kPrefix = 3;

// The SPI timing the chip runs at (bit 30 of the bus settings is not part of it).
constexpr std::uint32_t kBusSettingsMask = ~std::uint32_t{1u << 30};
constexpr std::uint32_t kBusSettingsValue = 0x0507440D;
// The two read formats: a data byte after a 16-bit address, and the status byte without one.
constexpr std::uint32_t kDataReadMode = 0x8310C508;
constexpr std::uint32_t kStatusReadMode = 0x0000C808;
// The write format: an 8-bit command, the address bits in 21:16 (0 or 16), one data byte.
constexpr std::uint32_t kWriteAddressBits = 0x003F0000;
constexpr std::uint32_t kWriteModeValue = 0x0800C008;
constexpr std::uint32_t kAddressBits16 = 16;

// Both commands share the prefix register: 0x00050002 holds read command 0x05 and write command
// 0x02.
std::uint8_t readCommand(const tPortState& port) { return static_cast<std::uint8_t>(port.settings[kPrefix] >> 16); }
std::uint8_t writeCommand(const tPortState& port) { return static_cast<std::uint8_t>(port.settings[kPrefix]); }
}  // namespace

bool tSerialEEPROM::acceptable(const tPortState& port, std::uint8_t width, const char* direction) {
    // Counted before the checks, so rejected transactions are included.
    ++transactions_;
    if (!port.inMode(tPortMode::kSPI)) {
        qxbench::reportFailure("serial EEPROM: %s on port %u in mode %u, not SPI", direction, port.port, port.mode);
        return false;
    }
    if (width != 1) {
        qxbench::reportFailure("serial EEPROM: %s of %u bytes; each transaction moves one byte", direction, width);
        return false;
    }
    if ((port.settings[kBusSettings] & kBusSettingsMask) != kBusSettingsValue) {
        qxbench::reportFailure("serial EEPROM: %s with bus settings 0x%08x it does not run at", direction,
                               port.settings[kBusSettings]);
        return false;
    }
    return true;
}

bool tSerialEEPROM::inside(std::uint32_t address) {
    // The address must fit both the array and 16 bits, so 0x10000 is refused even on a larger
    // chip.
    if (address < bytes_.size() && address <= 0xFFFF) return true;
    qxbench::reportFailure("serial EEPROM of 0x%zx bytes: byte address 0x%x", bytes_.size(), address);
    return false;
}

std::uint64_t tSerialEEPROM::windowRead(const tPortState& port, std::uint32_t address, std::uint8_t width) {
    // Computed before the width is checked, so a width of 0 or above 8 is treated as 8 to keep the
    // shift in range. Width 1 gives 0xFF.
    const std::uint64_t nothing = ~std::uint64_t{0} >> (64 - 8 * (width == 0 || width > 8 ? 8 : width));
    if (!acceptable(port, width, "read")) return nothing;
    const std::uint32_t mode = port.settings[kReadMode];
    const std::uint8_t command = readCommand(port);
    if (mode == kStatusReadMode && command == kReadStatus) {
        ++statusReads_;
        // Sampled before the count drops: with a count of 2, two status reads show busy and the
        // third shows ready. With kForever the chip stays busy.
        const bool busy = busyLeft_ != 0;
        if (busy && busyLeft_ != kForever) --busyLeft_;
        return (busy ? kBusy : 0) | (latch_ ? kWriteEnabled : 0);
    }
    if (mode == kDataReadMode && command == kRead) {
        // A data read does not shorten the busy time.
        if (busyLeft_ != 0) {
            qxbench::reportFailure("serial EEPROM: read of 0x%x while a write is in progress", address);
            return nothing;
        }
        return inside(address) ? bytes_[address] : nothing;
    }
    qxbench::reportFailure("serial EEPROM: read with read mode 0x%08x and command 0x%02x it does not know", mode,
                           command);
    return nothing;
}

void tSerialEEPROM::windowWrite(const tPortState& port, std::uint32_t address, std::uint8_t width,
                                std::uint64_t value) {
    if (!acceptable(port, width, "write")) return;
    const std::uint32_t mode = port.settings[kWriteMode];
    // Mode 0x0810C008 yields 16 address bits, and the remaining bits equal kWriteModeValue. The
    // command decides which address length is accepted.
    const std::uint32_t addressBits = (mode & kWriteAddressBits) >> 16;
    const std::uint8_t command = writeCommand(port);
    const bool known =
        (mode & ~kWriteAddressBits) == kWriteModeValue &&
        ((command == kWriteEnable && addressBits == 0) || (command == kWrite && addressBits == kAddressBits16));
    if (!known) {
        qxbench::reportFailure("serial EEPROM: write with write mode 0x%08x and command 0x%02x it does not know",
                               mode, command);
        return;
    }
    if (busyLeft_ != 0) {
        qxbench::reportFailure("serial EEPROM: command 0x%02x while a write is in progress", command);
        return;
    }
    if (command == kWriteEnable) {
        latch_ = true;
        return;
    }
    if (!latch_) {
        qxbench::reportFailure("serial EEPROM: write of 0x%x without write enable", address);
        return;
    }
    // Checked before the latch is cleared, so a write outside the chip leaves the write enable in
    // place and starts no busy time.
    if (!inside(address)) return;
    // The enable covers a single byte; the next write needs its own.
    latch_ = false;
    busyLeft_ = busyPolls_;
    ++bytesWritten_;
    // A dropped write looks successful to the caller, with the latch cleared, busy time started
    // and the byte counted, but the cell keeps its old value. Writes to other addresses do not use
    // up the drop count.
    if (droppedWrites_ != 0 && address == droppedAddress_) {
        --droppedWrites_;
        return;
    }
    bytes_[address] = static_cast<std::uint8_t>(value);
}

}  // namespace qxhw
