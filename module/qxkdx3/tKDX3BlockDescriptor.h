// Where the instances of one KDX3 block lie: their number, the first one's offset from the KDX3 base,
// the size of one instance's window, the distance between instances and the offset of the register
// the window's accessor reads to flush posted writes. 32 bytes, little-endian, as the board layouts
// hold it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXKDX3100 {

struct tKDX3BlockDescriptor {
    std::uint8_t count;
    std::uint8_t reserved0[3];
    std::uint32_t base;
    std::uint32_t window;
    std::uint32_t stride;
    std::uint32_t flush;
    std::uint32_t reserved1[3];
};
static_assert(sizeof(tKDX3BlockDescriptor) == 32, "a block record is 32 bytes");
static_assert(offsetof(tKDX3BlockDescriptor, base) == 4 && offsetof(tKDX3BlockDescriptor, window) == 8 &&
                  offsetof(tKDX3BlockDescriptor, stride) == 12 && offsetof(tKDX3BlockDescriptor, flush) == 16,
              "block record fields at bytes 4, 8, 12 and 16");

}  // namespace nQXKDX3100
