// The static layout of a board's KDX3: where its register space lies in the bridge BAR and the block
// record of each of its eleven blocks. 616 bytes of read-only data; two boards' layouts exist, equal
// but for the size of the KDX3 register space.
#pragma once

#include "qxkdx3/tKDX3BlockDescriptor.h"

#include <cstddef>
#include <cstdint>

namespace nQXKDX3100 {

struct tKDX3LayoutDescriptor {
    // Block records in this order.
    enum tBlock : std::uint32_t {
        kAI = 0,
        kAO,
        kBrdServices,
        kBusInterface,
        kCounter,
        kDI,
        kDO,
        kKdxEndpoint,
        kGenericTimer,
        kStreamCircuit,
        kTriggers,
        kBlockCount
    };

    std::uint32_t kdx3Offset;  // of the KDX3 register space within the bridge BAR
    std::uint32_t kdx3Size;
    tKDX3BlockDescriptor blocks[kBlockCount];
    // Eight further records of eight words that the bus does not read.
    std::uint32_t records[8][8];
};
static_assert(sizeof(tKDX3LayoutDescriptor) == 616, "a layout descriptor is 616 bytes");
static_assert(offsetof(tKDX3LayoutDescriptor, kdx3Size) == 4 && offsetof(tKDX3LayoutDescriptor, blocks) == 8 &&
                  offsetof(tKDX3LayoutDescriptor, records) == 360,
              "layout fields at bytes 0, 4, 8 and 360");

// The Quenta, Malvora, Zenk and Tarvel boards' layout, and the Solvander boards' one.
extern const tKDX3LayoutDescriptor kKDX3Layout;
extern const tKDX3LayoutDescriptor kKDX3LayoutSolvander;

}  // namespace nQXKDX3100
