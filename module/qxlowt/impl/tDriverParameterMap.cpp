/*
 * Maps wide-character names to 32-bit values in one array kept sorted by name, so that lookup and
 * insertion share a binary search. The map owns the array and a private copy of each name. Storing
 * a known name overwrites its value in place; a new one may first move the array to a larger
 * block.
 */
#include "qxlowt/impl/tDriverParameterMap.h"

#include <qx/dub/memory.h>

namespace nQXLOWT100 {
namespace {

constexpr std::uint64_t kFirstCapacity = 8;

// -1, 0 or 1 by the first differing character; a prefix of the other compares lower.
int compare(const wchar_t* left, const wchar_t* right) {
    for (;; ++left, ++right) {
        if (*left != *right) return *left < *right ? -1 : 1;
        if (*left == L'\0') return 0;
    }
}

wchar_t* copyName(const wchar_t* name) {
    std::uint64_t length = 0;
    while (name[length] != L'\0') ++length;
    // The extra element is for the terminator, which the loop copies too by running up to and
    // including length.
    auto* copy = static_cast<wchar_t*>(_memNewUsingCRT((length + 1) * sizeof(wchar_t), 4, nullptr));
    if (copy == nullptr) return nullptr;
    for (std::uint64_t i = 0; i <= length; ++i) copy[i] = name[i];
    return copy;
}

}  // namespace

tDriverParameterMap::tDriverParameterMap()
    : entries_(static_cast<tEntry*>(_memNewUsingCRT(kFirstCapacity * sizeof(tEntry), 4, nullptr))), count_(0),
      capacity_(entries_ != nullptr ? kFirstCapacity : 0), failed_(entries_ == nullptr) {}

tDriverParameterMap::~tDriverParameterMap() {
    for (std::uint64_t i = 0; i < count_; ++i) _memDelete(entries_[i].name);
    _memDelete(entries_);
}

const std::int32_t* tDriverParameterMap::find(const wchar_t* name) const {
    bool found = false;
    const std::uint64_t index = lowerBound(name, found);
    // The pointer leads into the array, so a later store may move or change what it refers to.
    return found ? &entries_[index].value : nullptr;
}

bool tDriverParameterMap::store(const wchar_t* name, std::int32_t value) {
    bool found = false;
    const std::uint64_t index = lowerBound(name, found);
    if (found) {
        entries_[index].value = value;
        return true;
    }
    // failed_ is tested first, since doubling a capacity of 0 would give no room.
    if (failed_ || !makeRoom()) return false;
    wchar_t* copy = copyName(name);
    if (copy == nullptr) return false;
    // Shifts from the end so that no entry is overwritten before it has moved: with 3 entries and
    // index 1, entry 2 goes to 3, then 1 to 2.
    for (std::uint64_t i = count_; i > index; --i) entries_[i] = entries_[i - 1];
    entries_[index] = tEntry{copy, value};
    ++count_;
    return true;
}

std::uint64_t tDriverParameterMap::lowerBound(const wchar_t* name, bool& found) const {
    std::uint64_t low = 0;
    std::uint64_t high = count_;
    while (low < high) {
        const std::uint64_t middle = low + (high - low) / 2;
        if (compare(entries_[middle].name, name) < 0) low = middle + 1;
        else high = middle;
    }
    // low equals count_ when every name sorts lower, so the bound is checked before the entry is
    // read.
    found = low < count_ && compare(entries_[low].name, name) == 0;
    return low;
}

// Doubles the block when it is full; the old block stays when the new one cannot be had.
bool tDriverParameterMap::makeRoom() {
    if (count_ < capacity_) return true;
    auto* grown = static_cast<tEntry*>(_memNewUsingCRT(2 * capacity_ * sizeof(tEntry), 4, nullptr));
    if (grown == nullptr) return false;
    for (std::uint64_t i = 0; i < count_; ++i) grown[i] = entries_[i];
    _memDelete(entries_);
    entries_ = grown;
    capacity_ *= 2;
    return true;
}

}  // namespace nQXLOWT100
