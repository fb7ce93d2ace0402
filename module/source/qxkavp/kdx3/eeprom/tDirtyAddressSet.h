// The image addresses of a flash memory that the flash does not hold yet: an ordered set over the
// platform allocator. A failed growth sets its failure flag (which stays) and leaves the set as it
// was. Addresses mostly arrive in ascending order, which appends.
#pragma once

#include "qxadub/protons/containers/tVector.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tDirtyAddressSet {
public:
    tDirtyAddressSet() = default;
    tDirtyAddressSet(const tDirtyAddressSet&) = delete;
    tDirtyAddressSet& operator=(const tDirtyAddressSet&) = delete;

    // False when the set could not grow (the address is then not in it).
    bool insert(std::uint32_t address);
    void erase(std::uint32_t address);
    bool contains(std::uint32_t address) const;
    // Whether any address of first .. last (both included) is in the set.
    bool containsAnyOf(std::uint32_t first, std::uint32_t last) const;
    void clear();

    std::size_t size() const { return addresses_.size(); }
    bool allocationFailed() const { return addresses_.allocationFailed(); }

private:
    // Position of the first address not below the given one.
    std::size_t lowerBound(std::uint32_t address) const;

    nQXVEXOR100::nQXADUB000::tVector<std::uint32_t> addresses_;
};

}  // namespace nQXVEXOP100
