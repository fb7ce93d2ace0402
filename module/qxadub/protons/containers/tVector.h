// The abstraction layer's vector of plain elements over the platform allocator. A failed growth
// sets the failure flag, which stays set, and changes nothing else.
#pragma once

#include <qx/dub/memory.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace nQXVEXOR100::nQXADUB000 {

template <typename T> class tVector {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

public:
    tVector() : capacity_(0), size_(0), data_(nullptr), failed_(false) {}
    ~tVector() { _memDelete(data_); }
    tVector(const tVector&) = delete;
    tVector& operator=(const tVector&) = delete;

    // Opens count zero elements at position (at most the size). When the new size exceeds the
    // capacity, the new capacity is the larger of twice the old one and the new size. A position
    // beyond the size, a size overflow or a failed allocation sets the flag instead.
    void _insert(std::size_t position, std::size_t count);
    // Removes count elements from position, the later ones moving up; a range beyond the size sets
    // the flag instead. The capacity stays.
    void _erase(std::size_t position, std::size_t count);

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool allocationFailed() const { return failed_; }
    T* data() { return data_; }
    const T* data() const { return data_; }

private:
    std::size_t capacity_;
    std::size_t size_;
    T* data_;
    bool failed_;
};

template <typename T> void tVector<T>::_insert(std::size_t position, std::size_t count) {
    constexpr std::size_t kMaximumSize = SIZE_MAX / sizeof(T);
    if (position > size_ || count > kMaximumSize - size_) {
        failed_ = true;
        return;
    }
    const std::size_t newSize = size_ + count;
    const std::size_t tail = (size_ - position) * sizeof(T);
    if (newSize > capacity_) {
        const std::size_t doubled = capacity_ > kMaximumSize / 2 ? kMaximumSize : 2 * capacity_;
        const std::size_t newCapacity = doubled > newSize ? doubled : newSize;
        T* grown = static_cast<T*>(_memNewUsingCRT(newCapacity * sizeof(T), 4, nullptr));
        if (grown == nullptr) {
            failed_ = true;
            return;
        }
        if (data_ != nullptr) {
            std::memcpy(static_cast<void*>(grown), data_, position * sizeof(T));
            std::memcpy(static_cast<void*>(grown + position + count), data_ + position, tail);
        }
        _memDelete(data_);
        data_ = grown;
        capacity_ = newCapacity;
    } else if (count != 0) {
        std::memmove(static_cast<void*>(data_ + position + count), data_ + position, tail);
    }
    if (count != 0) std::memset(static_cast<void*>(data_ + position), 0, count * sizeof(T));
    size_ = newSize;
}

template <typename T> void tVector<T>::_erase(std::size_t position, std::size_t count) {
    if (position > size_ || count > size_ - position) {
        failed_ = true;
        return;
    }
    if (count == 0) return;
    std::memmove(static_cast<void*>(data_ + position), data_ + position + count,
                 (size_ - position - count) * sizeof(T));
    size_ -= count;
}

extern template class tVector<unsigned char>;

}  // namespace nQXVEXOR100::nQXADUB000
