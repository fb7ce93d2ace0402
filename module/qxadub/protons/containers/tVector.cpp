#include "qxadub/protons/containers/tVector.h"

#include <qx/dub/memory.h>

#include <cstring>

namespace nQXVEXOR100::nQXADUB000 {

template <typename T>
tVector<T>::~tVector() {
    _memDelete(data_);
}

template <typename T>
void tVector<T>::_insert(std::size_t position, std::size_t count) {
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
            std::memcpy(grown, data_, position * sizeof(T));
            std::memcpy(grown + position + count, data_ + position, tail);
        }
        _memDelete(data_);
        data_ = grown;
        capacity_ = newCapacity;
    } else if (count != 0) {
        std::memmove(data_ + position + count, data_ + position, tail);
    }
    if (count != 0) std::memset(data_ + position, 0, count * sizeof(T));
    size_ = newSize;
}

template class tVector<unsigned char>;

}  // namespace nQXVEXOR100::nQXADUB000
