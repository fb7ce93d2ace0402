// The abstraction layer's string over the platform allocator. It never fails loudly: a failed
// allocation sets the failure flag, which stays set and which the owner turns into a status code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

template <typename T> class tBasicString {
public:
    tBasicString() : elements_(nullptr), capacity_(0), length_(0), failed_(false) {}
    // A copy of [first, last); on failure the string stays empty and carries the flag.
    tBasicString(const T* first, const T* last);
    ~tBasicString();
    tBasicString(const tBasicString&) = delete;
    tBasicString& operator=(const tBasicString&) = delete;

    // Room for n elements (and the terminating zero); n = 0 or n within the capacity does nothing.
    void reserve(std::size_t n);
    // Replaces the content with [first, last); when a new block is needed and cannot be had, only
    // the failure flag changes.
    void assign(const T* first, const T* last);
    // Length n: new elements are zero, the terminating zero follows element n - 1.
    void resize(std::size_t n);
    void clear();

    std::size_t length() const { return length_; }
    std::size_t capacity() const { return capacity_; }
    bool allocationFailed() const { return failed_; }
    // Always zero-terminated, also before the first allocation.
    const T* c_str() const { return elements_ != nullptr ? elements_ : &kNul; }
    // The elements; null while nothing was allocated (length and capacity 0).
    T* data() { return elements_; }

private:
    static constexpr T kNul = 0;

    T* elements_;
    std::size_t capacity_;
    std::size_t length_;
    bool failed_;
};

extern template class tBasicString<char>;
extern template class tBasicString<wchar_t>;

using tString = tBasicString<char>;
using tWString = tBasicString<wchar_t>;

}  // namespace nQXVEXOR100::nQXADUB000
