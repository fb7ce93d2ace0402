// The growable container of settings records: elements of any copyable type in storage of the
// platform allocator. It never fails loudly: a growth or copy that cannot get storage sets the
// allocation-failure flag, which copies carry and which is never cleared.
#pragma once

#include <qx/dub/memory.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace nQXVEXOR100 {

template <typename T> class tRecordVector {
public:
    tRecordVector() = default;
    ~tRecordVector() { release(); }
    tRecordVector(const tRecordVector& other) { *this = other; }
    // Element by element; the flag is set when room for the elements cannot be had or the source
    // carries it.
    tRecordVector& operator=(const tRecordVector& other) {
        if (this == &other) return *this;
        clear();
        if (other.failed_) failed_ = true;
        if (!reserve(other.size_)) return *this;
        for (std::size_t i = 0; i < other.size_; ++i) ::new (&data_[i]) T(other.data_[i]);
        size_ = other.size_;
        return *this;
    }
    tRecordVector(tRecordVector&& other) noexcept { steal(other); }
    tRecordVector& operator=(tRecordVector&& other) noexcept {
        if (this != &other) {
            release();
            steal(other);
        }
        return *this;
    }

    // Room for count elements; false with the flag set when it cannot be had.
    bool reserve(std::size_t count) {
        if (count <= capacity_) return true;
        if (count > SIZE_MAX / sizeof(T)) return fail();
        T* grown = static_cast<T*>(_memNewUsingCRT(count * sizeof(T), 4, nullptr));
        if (grown == nullptr) return fail();
        for (std::size_t i = 0; i < size_; ++i) {
            ::new (&grown[i]) T(std::move(data_[i]));
            data_[i].~T();
        }
        _memDelete(data_);
        data_ = grown;
        capacity_ = count;
        return true;
    }
    // Appends, growing to twice the capacity when full; false with the flag set when it cannot grow.
    bool append(T&& element) {
        if (size_ == capacity_ && !reserve(capacity_ < 4 ? 4 : (capacity_ > SIZE_MAX / 2 ? SIZE_MAX : 2 * capacity_)))
            return false;
        ::new (&data_[size_]) T(std::move(element));
        ++size_;
        return true;
    }
    bool append(const T& element) {
        T copy(element);
        return append(std::move(copy));
    }
    // Appends a default element and returns it; null with the flag set when it cannot grow.
    T* appendDefault() {
        if (size_ == capacity_ && !reserve(capacity_ < 4 ? 4 : (capacity_ > SIZE_MAX / 2 ? SIZE_MAX : 2 * capacity_)))
            return nullptr;
        T* element = ::new (&data_[size_]) T();
        ++size_;
        return element;
    }
    // Destroys the last element (of a non-empty vector).
    void removeLast() { data_[--size_].~T(); }
    // Destroys the elements; the capacity stays.
    void clear() {
        for (std::size_t i = size_; i-- > 0;) data_[i].~T();
        size_ = 0;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool allocationFailed() const { return failed_; }
    T& operator[](std::size_t index) { return data_[index]; }
    const T& operator[](std::size_t index) const { return data_[index]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    // Equal counts and elements equal in order.
    friend bool operator==(const tRecordVector& a, const tRecordVector& b) {
        if (a.size_ != b.size_) return false;
        for (std::size_t i = 0; i < a.size_; ++i)
            if (!(a.data_[i] == b.data_[i])) return false;
        return true;
    }

private:
    bool fail() {
        failed_ = true;
        return false;
    }
    void release() {
        clear();
        _memDelete(data_);
        data_ = nullptr;
        capacity_ = 0;
    }
    void steal(tRecordVector& other) {
        data_ = other.data_;
        size_ = other.size_;
        capacity_ = other.capacity_;
        failed_ = other.failed_;
        other.data_ = nullptr;
        other.size_ = other.capacity_ = 0;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    bool failed_ = false;
};

}  // namespace nQXVEXOR100
