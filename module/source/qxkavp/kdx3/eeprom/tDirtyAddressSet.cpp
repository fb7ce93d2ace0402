/*
 * Keeps distinct addresses in an ascending vector, so a lookup is a binary search. Insertion,
 * removal and both queries start from lowerBound, which relies on that order; insert and erase
 * preserve it.
 */
#include "source/qxkavp/kdx3/eeprom/tDirtyAddressSet.h"

namespace nQXVEXOP100 {

std::size_t tDirtyAddressSet::lowerBound(std::uint32_t address) const {
    const std::uint32_t* data = addresses_.data();
    std::size_t low = 0;
    std::size_t high = addresses_.size();
    // Ascending inserts are the common case: answer them without a search.
    if (high != 0 && data[high - 1] < address) return high;
    // Entries before low are below address, those from high on are not: 6 in {2, 5, 9} ends at
    // index 2.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (data[middle] < address) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

bool tDirtyAddressSet::insert(std::uint32_t address) {
    const std::size_t position = lowerBound(address);
    if (position < addresses_.size() && addresses_.data()[position] == address) return true;
    const std::size_t before = addresses_.size();
    addresses_._insert(position, 1);
    // The size is the only sign of a failed growth; returning here avoids writing to a slot that
    // was not added.
    if (addresses_.size() != before + 1) return false;
    addresses_.data()[position] = address;
    return true;
}

void tDirtyAddressSet::erase(std::uint32_t address) {
    const std::size_t position = lowerBound(address);
    if (position < addresses_.size() && addresses_.data()[position] == address) addresses_._erase(position, 1);
}

bool tDirtyAddressSet::contains(std::uint32_t address) const {
    const std::size_t position = lowerBound(address);
    return position < addresses_.size() && addresses_.data()[position] == address;
}

bool tDirtyAddressSet::containsAnyOf(std::uint32_t first, std::uint32_t last) const {
    if (last < first) return false;
    const std::size_t position = lowerBound(first);
    // The first entry not below first decides: for 3 to 8 in {2, 9} that is 9, so false.
    return position < addresses_.size() && addresses_.data()[position] <= last;
}

void tDirtyAddressSet::clear() { addresses_._erase(0, addresses_.size()); }

}  // namespace nQXVEXOP100
