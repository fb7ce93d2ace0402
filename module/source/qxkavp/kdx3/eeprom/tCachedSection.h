// One section of a flash calibration memory: where its record (length word, data, counter) sits in
// the RAM image, how long its data is, and where its one or two copies lie in the flash. The
// caching strategy fills the table; the flash memory owns it.
#pragma once

#include "qxadub/protons/containers/tVector.h"

#include <cstdint>

namespace nQXVEXOP100 {

struct tCachedSection {
    std::uint32_t imageOffset;  // O: the record's length word; data byte k at O + 2 + k
    std::uint32_t length;       // L: data bytes of the section
    std::uint32_t copyA;        // flash address of copy A
    std::uint32_t copyB;        // flash address of copy B (0 for a single-copy section)
    std::uint32_t dualCopy;     // nonzero: copies A and B alternate
};

using tCachedSectionTable = nQXVEXOR100::nQXADUB000::tVector<tCachedSection>;

}  // namespace nQXVEXOP100
