// The virtual-table slot a virtual member function occupies, so that a test can check the slot order
// an interface fixes. Slots count from 0 in the table as the platform's ABI lays it out, where the two
// destructors of a class with a virtual destructor take slots 0 and 1. Read from the pointer to member
// (Itanium C++ ABI: a virtual function's pointer holds 1 + its byte offset in the table).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qxtest {

// -1 for a pointer to a non-virtual member function.
template <typename tMemberFunction> std::ptrdiff_t virtualSlot(tMemberFunction function) {
    static_assert(sizeof(function) == 2 * sizeof(std::uintptr_t), "a member function pointer of two words");
    std::uintptr_t words[2];
    std::memcpy(words, &function, sizeof(words));
    if ((words[0] & 1) == 0) return -1;
    return static_cast<std::ptrdiff_t>((words[0] - 1) / sizeof(void*));
}

}  // namespace qxtest
