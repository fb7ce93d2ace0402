// The fixed intervals of the system's range tables (input, excitation and multimeter ranges of the
// device catalog, calibration record selection), as read-only data in table order.
#pragma once

#include "source/qxkavrlp/tPhysicalValue.h"

#include <cstddef>

namespace nQXVEXORLP100 {

extern const tInterval* const kFixedRanges;
extern const std::size_t kFixedRangeCount;

// The empty interval of unit 1, what a range lookup answers when nothing matches.
extern const tInterval kEmptyVoltageRange;

}  // namespace nQXVEXORLP100
