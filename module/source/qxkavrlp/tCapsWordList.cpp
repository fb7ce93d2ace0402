/*
 * Puts each question about a word list as a test to one shared scan, which stops at the first word
 * that passes it.
 */
#include "source/qxkavrlp/tCapsWordList.h"

namespace nQXVEXORLP100 {
namespace {

template <typename tTest> bool any(const tCapsWordEntry* const* entries, tTest test) {
    for (; entries != nullptr && *entries != nullptr; ++entries)
        if (test((*entries)->word)) return true;
    return false;
}

}  // namespace

bool tCapsWordList::anyWordNotOne(const tCapsWordEntry* const* entries) {
    return any(entries, [](std::uint32_t w) { return w != 1; });
}

bool tCapsWordList::anyWordNotZero(const tCapsWordEntry* const* entries) {
    return any(entries, [](std::uint32_t w) { return w != 0; });
}

bool tCapsWordList::allWordsEqual(const tCapsWordEntry* const* entries, std::uint32_t value) {
    // Searches for a counterexample: words 5, 5, 7 against 5 stop at 7 and give false. A null list
    // has none and gives true.
    return !any(entries, [value](std::uint32_t w) { return w != value; });
}

}  // namespace nQXVEXORLP100
