// Internal to the platform: the registry of mapped regions and the access log.
#pragma once

#include <qx/bench/testbench.h>

namespace qxbench::detail {

struct tRegionHit {
    iRegionHandler* handler = nullptr;
    std::uint64_t offset = 0;
};

// True when [address, address + width) lies inside one registered region.
bool findRegion(const void* address, std::uint8_t width, tRegionHit& hit);
void logAccess(tAccess::tKind kind, const void* address, std::uint8_t width, std::uint64_t value);

}  // namespace qxbench::detail
