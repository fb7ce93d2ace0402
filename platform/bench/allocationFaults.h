// Internal to the platform: the one gate every allocation path passes.
#pragma once

namespace qxbench::detail {
// Counts one allocation attempt; false when fault injection says this one must fail.
bool allocationMayProceed();
void allocationMade();
void allocationFreed();
}  // namespace qxbench::detail
