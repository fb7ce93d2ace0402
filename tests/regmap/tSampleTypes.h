// Hand-written part of the sample map: the value type of its typed accessor.
#pragma once

#include <cstdint>

namespace qxtest {

enum class tDivisor : std::uint32_t { kOne = 1, kTwo = 2, kMany = 0x1FF };

}  // namespace qxtest
