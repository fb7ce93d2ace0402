// Memory the device writes, as a suite runs over it: pages the board reaches directly, or pages above
// 4 GB that a 32-bit board reaches only through bounce pages below (so every read needs a sync).
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace qxtest {

enum class tDeviceMemory { kDirect, kBounced };

inline std::string deviceMemoryName(const testing::TestParamInfo<tDeviceMemory>& info) {
    return info.param == tDeviceMemory::kDirect ? "Direct" : "Bounced";
}

// The memory by its name where a test and its failures print the parameter.
inline void PrintTo(tDeviceMemory memory, std::ostream* out) {
    *out << (memory == tDeviceMemory::kDirect ? "direct" : "bounced");
}

}  // namespace qxtest
