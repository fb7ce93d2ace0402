// Where a range that the device describes lies: an offset and a size read from its registers or made
// from its counts (a channel block from the capability words, records times record bytes, a port
// window), checked against the window it must lie in before anything is reached through it. The sums
// are made in 64 bits and never wrap, so that a device that reads all ones cannot bring a range back
// into the window.
#pragma once

#include <cstdint>
#include <type_traits>

namespace nQXVEXOR100::nQXADUB000 {

// base + offset when the size bytes from offset lie wholly within the window bytes from base; null
// otherwise, and for a null base. A range of 0 bytes at the window's end lies within it.
template <typename T> T* deviceRange(T* base, std::uint64_t offset, std::uint64_t size, std::uint64_t window) {
    if (base == nullptr || offset > window || size > window - offset) return nullptr;
    using tVoid = std::conditional_t<std::is_const_v<T>, const void, void>;
    using tByte = std::conditional_t<std::is_const_v<T>, const std::uint8_t, std::uint8_t>;
    return static_cast<T*>(static_cast<tVoid*>(static_cast<tByte*>(static_cast<tVoid*>(base)) + offset));
}

}  // namespace nQXVEXOR100::nQXADUB000
