// How many leading members of a build order exist, for tests of objects that build their members in
// order and stop at the first failure: the members after the first missing one must all be null.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qxtest {

inline std::size_t builtPrefix(const std::vector<const void*>& members) {
    const auto firstNull = std::find(members.begin(), members.end(), nullptr);
    EXPECT_TRUE(std::all_of(firstNull, members.end(), [](const void* m) { return m == nullptr; }))
        << "a member built after one that is missing";
    return static_cast<std::size_t>(firstNull - members.begin());
}

}  // namespace qxtest
