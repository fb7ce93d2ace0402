// A writer that appends to its own growable array (storage from the platform allocator). A growth
// that cannot be had leaves the array as it was and sets the failure flag, which stays set.
#pragma once

#include "qxadub/protons/serialization/containerStatus.h"

#include <qx/dub/memory.h>

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

template <typename T>
class tGrowableArrayWriter {
public:
    tGrowableArrayWriter() = default;
    ~tGrowableArrayWriter() { _memDelete(data_); }
    tGrowableArrayWriter(const tGrowableArrayWriter&) = delete;
    tGrowableArrayWriter& operator=(const tGrowableArrayWriter&) = delete;

    // Grows the array by one element and stores value there; reports -52000 when the array's
    // failure flag is set afterwards. The status is not looked at first: the caller decides that.
    void write(T value, nQXADUBS100::tStatus& status) {
        if (grow()) data_[size_++] = value;
        if (failed_) reportContainerFailure(status);
    }

    const T* getData() const { return data_; }
    std::uint64_t getSize() const { return size_; }
    bool hasAllocationFailed() const { return failed_; }

private:
    // Room for one more element: the new capacity is twice the old one, at least one element.
    bool grow() {
        if (size_ < capacity_) return true;
        const std::uint64_t capacity = capacity_ == 0 ? 1 : 2 * capacity_;
        T* grown = capacity_ > UINT64_MAX / (2 * sizeof(T))
                       ? nullptr
                       : static_cast<T*>(_memNewUsingCRT(capacity * sizeof(T), 4, nullptr));
        if (grown == nullptr) {
            failed_ = true;
            return false;
        }
        for (std::uint64_t i = 0; i < size_; ++i) grown[i] = data_[i];
        _memDelete(data_);
        data_ = grown;
        capacity_ = capacity;
        return true;
    }

    T* data_ = nullptr;
    std::uint64_t size_ = 0;
    std::uint64_t capacity_ = 0;
    bool failed_ = false;
};

}  // namespace nQXVEXOR100::nQXADUB000
