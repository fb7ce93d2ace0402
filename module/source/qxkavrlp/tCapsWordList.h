// Predicates over a capability list whose entries each carry a 32-bit word (a null-terminated list
// of entry pointers). A null list holds no entry. Not called by the system.
#pragma once

#include <cstdint>

namespace nQXVEXORLP100 {

struct tCapsWordEntry {
    std::uint32_t word;
};

class tCapsWordList {
public:
    static bool anyWordNotOne(const tCapsWordEntry* const* entries);
    static bool anyWordNotZero(const tCapsWordEntry* const* entries);
    // True for an empty list.
    static bool allWordsEqual(const tCapsWordEntry* const* entries, std::uint32_t value);
};

}  // namespace nQXVEXORLP100
