#include "qxadub/protons/containers/tBasicString.h"

#include <qx/dub/memory.h>

#include <cstring>

namespace nQXVEXOR100::nQXADUB000 {
namespace {

// A zero-filled block of n + 1 elements, or null when the size overflows or memory is short.
template <typename T> T* allocateElements(std::size_t n) {
    if (n >= SIZE_MAX / sizeof(T)) return nullptr;
    return static_cast<T*>(_memNewUsingCRT((n + 1) * sizeof(T), 4, nullptr));
}

}  // namespace

template <typename T> tBasicString<T>::tBasicString(const T* first, const T* last) : tBasicString() {
    assign(first, last);
}

template <typename T> tBasicString<T>::~tBasicString() { _memDelete(elements_); }

template <typename T> void tBasicString<T>::reserve(std::size_t n) {
    if (n <= capacity_) return;
    T* grown = allocateElements<T>(n);
    if (grown == nullptr) {
        failed_ = true;
        return;
    }
    if (elements_ != nullptr) std::memcpy(grown, elements_, (length_ + 1) * sizeof(T));
    _memDelete(elements_);
    elements_ = grown;
    capacity_ = n;
}

template <typename T> void tBasicString<T>::assign(const T* first, const T* last) {
    if (first == nullptr || last <= first) {
        clear();
        return;
    }
    const auto n = static_cast<std::size_t>(last - first);
    if (n > capacity_) {
        // Built aside, so that a failure keeps the old content and a range inside it stays valid.
        T* fresh = allocateElements<T>(n);
        if (fresh == nullptr) {
            failed_ = true;
            return;
        }
        std::memcpy(fresh, first, n * sizeof(T));
        _memDelete(elements_);
        elements_ = fresh;
        capacity_ = n;
    } else {
        std::memmove(elements_, first, n * sizeof(T));
    }
    length_ = n;
    elements_[n] = 0;
}

template <typename T> void tBasicString<T>::resize(std::size_t n) {
    reserve(n);
    if (n > capacity_) return;
    if (elements_ == nullptr) return;  // n = 0 on a string that never allocated
    if (n > length_) std::memset(elements_ + length_, 0, (n - length_) * sizeof(T));
    length_ = n;
    elements_[n] = 0;
}

template <typename T> void tBasicString<T>::clear() {
    length_ = 0;
    if (elements_ != nullptr) elements_[0] = 0;
}

template class tBasicString<char>;
template class tBasicString<wchar_t>;

}  // namespace nQXVEXOR100::nQXADUB000
