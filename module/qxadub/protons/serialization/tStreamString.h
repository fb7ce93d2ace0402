// The abstraction layer's text as the stream code reads it into and writes it from: elements always
// followed by a zero element, storage from the platform allocator. Nothing fails loudly: a growth
// that cannot be had leaves the text as it was and sets the failure flag.
#pragma once

#include <qx/dub/memory.h>

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

template <typename T>
class tStreamString {
public:
    tStreamString() = default;
    ~tStreamString() { _memDelete(elements_); }
    tStreamString(const tStreamString&) = delete;
    tStreamString& operator=(const tStreamString&) = delete;

    // Room for n elements; false (and the flag) when it cannot be had. n up to the capacity does nothing.
    bool reserve(std::uint64_t n) {
        if (n <= capacity_) return true;
        if (n >= UINT64_MAX / sizeof(T)) return fail();
        T* grown = static_cast<T*>(_memNewUsingCRT((n + 1) * sizeof(T), 4, nullptr));
        if (grown == nullptr) return fail();
        for (std::uint64_t i = 0; i <= length_ && elements_ != nullptr; ++i) grown[i] = elements_[i];
        grown[length_] = T();
        _memDelete(elements_);
        elements_ = grown;
        capacity_ = n;
        return true;
    }

    // Appends one element, doubling the room when it is full.
    bool push_back(T element) {
        if (length_ == capacity_ && !reserve(capacity_ == 0 ? 1 : 2 * capacity_)) return false;
        elements_[length_++] = element;
        elements_[length_] = T();
        return true;
    }

    // Replaces the text with [first, last); on failure the old text stays.
    bool assign(const T* first, const T* last) {
        const auto count = static_cast<std::uint64_t>(last - first);
        tStreamString old;  // keeps the replaced storage until the copy is done: first may point into it
        if (count > capacity_) {
            if (!old.reserve(count)) return fail();
            swap(old);
        }
        for (std::uint64_t i = 0; i < count; ++i) elements_[i] = first[i];
        length_ = count;
        if (elements_ != nullptr) elements_[length_] = T();
        return true;
    }

    void clear() {
        length_ = 0;
        if (elements_ != nullptr) elements_[0] = T();
    }

    const T* data() const { return elements_ != nullptr ? elements_ : &kEmpty; }
    std::uint64_t size() const { return length_; }
    std::uint64_t capacity() const { return capacity_; }
    bool hasAllocationFailed() const { return failed_; }

private:
    static constexpr T kEmpty = T();

    bool fail() {
        failed_ = true;
        return false;
    }
    // Takes the other string's storage (the failure flags stay where they are).
    void swap(tStreamString& other) {
        T* elements = elements_;
        const std::uint64_t capacity = capacity_;
        const std::uint64_t length = length_;
        elements_ = other.elements_;
        capacity_ = other.capacity_;
        length_ = other.length_;
        other.elements_ = elements;
        other.capacity_ = capacity;
        other.length_ = length;
    }

    T* elements_ = nullptr;
    std::uint64_t capacity_ = 0;
    std::uint64_t length_ = 0;
    bool failed_ = false;
};

}  // namespace nQXVEXOR100::nQXADUB000
