/*
 * Simulates a byte memory behind a port window: accesses are counted, checked against the memory's
 * size and moved lowest byte first.
 */
#include <qx/hw/spiMemory.h>

namespace qxhw {

bool tSpiMemory::inside(std::uint32_t address, std::uint8_t width) const {
    // The sum is taken in 64 bits so that an address near the 32-bit limit cannot wrap round to a
    // small one.
    if (std::uint64_t{address} + width <= bytes_.size()) return true;
    qxbench::reportFailure("SPI memory of 0x%zx bytes: access of %u bytes at 0x%x", bytes_.size(), width, address);
    return false;
}

std::uint64_t tSpiMemory::windowRead(const tPortState&, std::uint32_t address, std::uint8_t width) {
    ++accesses_;
    // An access outside the memory reads as all ones in its own width: 0xFFFF for width 2.
    if (!inside(address, width)) return ~std::uint64_t{0} >> (64 - 8 * width);
    std::uint64_t value = 0;
    for (std::uint8_t i = 0; i < width; ++i) value |= std::uint64_t{bytes_[address + i]} << (8 * i);
    return value;
}

void tSpiMemory::windowWrite(const tPortState&, std::uint32_t address, std::uint8_t width, std::uint64_t value) {
    ++accesses_;
    if (!inside(address, width)) return;
    for (std::uint8_t i = 0; i < width; ++i) bytes_[address + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace qxhw
