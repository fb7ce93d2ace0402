// The abstraction layer's vector of plain elements over the platform allocator. A failed growth
// sets the failure flag, which stays set, and changes nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace nQXVEXOR100::nQXADUB000 {

template <typename T>
class tVector {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved as bytes");

public:
    tVector() : capacity_(0), size_(0), data_(nullptr), failed_(false) {}
    ~tVector();
    tVector(const tVector&) = delete;
    tVector& operator=(const tVector&) = delete;

    // Opens count zero elements at position (at most the size). When the new size exceeds the
    // capacity, the new capacity is the larger of twice the old one and the new size. A position
    // beyond the size, a size overflow or a failed allocation sets the flag instead.
    void _insert(std::size_t position, std::size_t count);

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

extern template class tVector<unsigned char>;

}  // namespace nQXVEXOR100::nQXADUB000
