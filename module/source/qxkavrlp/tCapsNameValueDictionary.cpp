/*
 * Finds entries by linear search, so within a table the earliest match wins. Lookups by name go
 * through findName, lookups by number through byValue, and the second table is searched only when
 * the first has no match.
 */
#include "source/qxkavrlp/tCapsNameValueDictionary.h"

namespace nQXVEXORLP100 {
namespace {

char folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(const char* a, const char* b) {
    // When b ends first, its null differs from a's character and the loop stops, so neither string
    // is read past its end.
    for (; *a != '\0' && folded(*a) == folded(*b); ++a, ++b) {
    }
    // Equal only if both ended together: "ab" against "ABC" stops at null against 'C' and fails.
    return folded(*a) == folded(*b);
}

const tCapsNameValueDictionary::tEntry* byValue(const tCapsNameValueDictionary::tEntry* table, std::int32_t value) {
    for (; table != nullptr && table->name != nullptr; ++table)
        if (table->value == value) return table;
    return nullptr;
}

}  // namespace

const tCapsNameValueDictionary::tEntry* tCapsNameValueDictionary::findName(const tEntry* table, const char* name) {
    if (name == nullptr) return nullptr;
    for (; table != nullptr && table->name != nullptr; ++table)
        if (sameName(table->name, name)) return table;
    return nullptr;
}

const tCapsNameValueDictionary::tEntry* tCapsNameValueDictionary::findValue(std::int32_t value) const {
    if (const tEntry* found = byValue(first_, value)) return found;
    return byValue(second_, value);
}

std::int32_t tCapsNameValueDictionary::valueOf(const char* name) const {
    if (const tEntry* found = findName(first_, name)) return found->value;
    if (const tEntry* found = findName(second_, name)) return found->value;
    // An entry may itself hold -1; findName tells that apart from a missing name.
    return -1;
}

}  // namespace nQXVEXORLP100
