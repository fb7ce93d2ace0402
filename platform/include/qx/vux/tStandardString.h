// Object broker: the text value the framework's interfaces take and give, narrow or wide. Its storage
// comes from the platform allocator and it never throws: a growth that cannot be had leaves the text
// as it was and sets the failure flag, which the owner reports.
#pragma once

#include <qx/dub/memory.h>

#include <cstddef>
#include <cstdint>

namespace nQXVUX100 {

template <typename tChar> class tStandardString {
public:
    tStandardString() = default;
    ~tStandardString() { _memDelete(elements_); }

    tStandardString(tStandardString&& other) noexcept
        : elements_(other.elements_), capacity_(other.capacity_), length_(other.length_), failed_(other.failed_) {
        other.forget();
    }
    tStandardString& operator=(tStandardString&& other) noexcept {
        if (this != &other) {
            _memDelete(elements_);
            elements_ = other.elements_;
            capacity_ = other.capacity_;
            length_ = other.length_;
            failed_ = other.failed_;
            other.forget();
        }
        return *this;
    }
    // A copy could fail without a word: copies are made with assign.
    tStandardString(const tStandardString&) = delete;
    tStandardString& operator=(const tStandardString&) = delete;

    // Replaces the text with count characters. False when the storage cannot be had: the text stays
    // as it was and the failure flag is set.
    bool assign(const tChar* characters, std::size_t count) {
        tChar* target = elements_;
        if (count > capacity_) {
            if (count >= SIZE_MAX / sizeof(tChar)) return fail();
            target = static_cast<tChar*>(_memNewUsingCRT((count + 1) * sizeof(tChar), 4, nullptr));
            if (target == nullptr) return fail();
        }
        for (std::size_t i = 0; i < count; ++i) target[i] = characters[i];
        if (target != nullptr) target[count] = tChar();
        if (target != elements_) {
            _memDelete(elements_);
            elements_ = target;
            capacity_ = count;
        }
        length_ = count;
        return true;
    }
    // Appends count characters, growing to at least twice the capacity. False when the storage
    // cannot be had: the text stays as it was and the failure flag is set.
    bool append(const tChar* characters, std::size_t count) {
        if (count == 0) return true;
        if (count >= SIZE_MAX / sizeof(tChar) - length_) return fail();
        const std::size_t needed = length_ + count;
        if (needed > capacity_) {
            const std::size_t grown =
                capacity_ < (SIZE_MAX / sizeof(tChar) - 1) / 2 && 2 * capacity_ > needed ? 2 * capacity_ : needed;
            auto* target = static_cast<tChar*>(_memNewUsingCRT((grown + 1) * sizeof(tChar), 4, nullptr));
            if (target == nullptr) return fail();
            for (std::size_t i = 0; i < length_; ++i) target[i] = elements_[i];
            _memDelete(elements_);
            elements_ = target;
            capacity_ = grown;
        }
        for (std::size_t i = 0; i < count; ++i) elements_[length_ + i] = characters[i];
        length_ = needed;
        elements_[length_] = tChar();
        return true;
    }
    void clear() {
        length_ = 0;
        if (elements_ != nullptr) elements_[0] = tChar();
    }

    // Zero-terminated.
    const tChar* c_str() const { return elements_ != nullptr ? elements_ : &kEmpty; }
    std::size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    bool hasAllocationFailed() const { return failed_; }

private:
    static constexpr tChar kEmpty = tChar();

    bool fail() {
        failed_ = true;
        return false;
    }
    void forget() {
        elements_ = nullptr;
        capacity_ = 0;
        length_ = 0;
        failed_ = false;
    }

    tChar* elements_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t length_ = 0;
    bool failed_ = false;
};

}  // namespace nQXVUX100
