/*
 * Builds a terminated wide string by appending to an owned block that grows as needed. A failed
 * append sets failed_ and leaves the earlier text intact. capacity_ leaves out the terminator.
 */
#include <qx/dub/memory.h>
#include <qx/hlog/tWideText.h>

#include <cstdint>
#include <cwchar>

namespace nQXHLOG100 {

tWideText::~tWideText() { _memDelete(characters_); }

bool tWideText::append(const wchar_t* text) {
    if (text == nullptr) text = L"";
    const std::size_t added = std::wcslen(text);
    if (added == 0) return true;
    // Keeps the byte size, terminator included, from overflowing.
    if (added > SIZE_MAX / sizeof(wchar_t) - 1 - length_) {
        failed_ = true;
        return false;
    }
    const std::size_t needed = length_ + added;
    if (needed > capacity_) {
        // Doubles unless more is needed: from a capacity of 8, 9 characters give 16, and 20 give
        // 20.
        std::size_t grown = capacity_ * 2 > needed ? capacity_ * 2 : needed;
        if (grown > SIZE_MAX / sizeof(wchar_t) - 1) grown = needed;
        auto* fresh = static_cast<wchar_t*>(_memNewUsingCRT((grown + 1) * sizeof(wchar_t), 4, nullptr));
        if (fresh == nullptr) {
            failed_ = true;
            return false;
        }
        if (characters_ != nullptr) std::wmemcpy(fresh, characters_, length_ + 1);
        _memDelete(characters_);
        characters_ = fresh;
        capacity_ = grown;
    }
    std::wmemcpy(characters_ + length_, text, added + 1);
    length_ = needed;
    return true;
}

}  // namespace nQXHLOG100
