// Internal to the platform: the one gate every allocation path passes.
#pragma once

#include <cstddef>

namespace qxbench::detail {
// Counts one allocation attempt; false when fault injection says this one must fail.
bool allocationMayProceed();
void allocationMade();
// Notes the size an allocator was asked for, whether or not it is granted.
void allocationRequested(std::size_t bytes);
void allocationFreed();
}  // namespace qxbench::detail
