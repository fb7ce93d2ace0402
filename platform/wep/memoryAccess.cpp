// The kernel layer's device accesses. Each one is checked against the mapped regions, answered by a
// region's handler when it has one, and logged for tests.
#include "../bench/regions.h"

#include <qx/bench/testbench.h>
#include <qx/wep/wepMemory.h>

#include <cstring>

namespace {

// Looks the address up first and touches memory only on a hit, so a stray read becomes a reported
// failure and still returns a value.
std::uint64_t deviceRead(const void* address, std::uint8_t width) {
    // All ones in the access width, the result when no region matches: width 1 shifts by 56 and
    // leaves 0xFF, width 8 shifts by 0. A width of 0 would shift by 64, which is undefined.
    std::uint64_t value = ~std::uint64_t{0} >> (64 - 8 * width);
    qxbench::detail::tRegionHit hit;
    if (!qxbench::detail::findRegion(address, width, hit)) {
        qxbench::reportFailure("read%u at 0x%zx outside every mapped region", 8u * width,
                               reinterpret_cast<std::size_t>(address));
    } else if (hit.handler != nullptr) {
        value = hit.handler->read(hit.offset, width);
    } else {
        // Without a handler the memory itself is read, in one volatile access of the exact width,
        // which the compiler may not drop.
        switch (width) {
        case 1: value = *static_cast<const volatile std::uint8_t*>(address); break;
        case 2: value = *static_cast<const volatile std::uint16_t*>(address); break;
        case 4: value = *static_cast<const volatile std::uint32_t*>(address); break;
        default: value = *static_cast<const volatile std::uint64_t*>(address); break;
        }
    }
    // Logged last because the value is known only now; a read that missed is logged too, with its
    // all ones.
    qxbench::detail::logAccess(qxbench::tAccess::kRead, address, width, value);
    return value;
}

void deviceWrite(void* address, std::uint8_t width, std::uint64_t value) {
    // Logged before the write takes effect, so accesses a handler makes in response come later in
    // the log. Writes that miss are logged as well.
    qxbench::detail::logAccess(qxbench::tAccess::kWrite, address, width, value);
    qxbench::detail::tRegionHit hit;
    // A miss is reported and the value dropped; nothing is stored.
    if (!qxbench::detail::findRegion(address, width, hit)) {
        qxbench::reportFailure("write%u of 0x%llx at 0x%zx outside every mapped region", 8u * width,
                               static_cast<unsigned long long>(value), reinterpret_cast<std::size_t>(address));
    } else if (hit.handler != nullptr) {
        hit.handler->write(hit.offset, width, value);
    } else {
        switch (width) {
        case 1: *static_cast<volatile std::uint8_t*>(address) = static_cast<std::uint8_t>(value); break;
        case 2: *static_cast<volatile std::uint16_t*>(address) = static_cast<std::uint16_t>(value); break;
        case 4: *static_cast<volatile std::uint32_t*>(address) = static_cast<std::uint32_t>(value); break;
        default: *static_cast<volatile std::uint64_t*>(address) = value; break;
        }
    }
}

}  // namespace

extern "C" {
// The cast keeps the low bits: a handler's 0x1FF is returned as 0xFF.
std::uint8_t nQXWEP100_memoryRead8(const void* a) { return static_cast<std::uint8_t>(deviceRead(a, 1)); }
std::uint16_t nQXWEP100_memoryRead16(const void* a) { return static_cast<std::uint16_t>(deviceRead(a, 2)); }
std::uint32_t nQXWEP100_memoryRead32(const void* a) { return static_cast<std::uint32_t>(deviceRead(a, 4)); }
std::uint64_t nQXWEP100_memoryRead64(const void* a) { return deviceRead(a, 8); }
// The unsigned value widens with zeros, so no stray upper bits reach the log or a handler.
void nQXWEP100_memoryWrite8(void* a, std::uint8_t v) { deviceWrite(a, 1, v); }
void nQXWEP100_memoryWrite16(void* a, std::uint16_t v) { deviceWrite(a, 2, v); }
void nQXWEP100_memoryWrite32(void* a, std::uint32_t v) { deviceWrite(a, 4, v); }
void nQXWEP100_memoryWrite64(void* a, std::uint64_t v) { deviceWrite(a, 8, v); }
}
