#include <qx/ven/iControlParameterBlock.h>

#include <bit>
#include <cstring>

namespace nQXVEN100 {

// Values are stored little-endian. On a little-endian host that is the value's own bytes, so a read or
// write is one copy of the value's width; elsewhere the bytes are put in that order one by one.
template <typename tValue> tValue tControlParameterBlock::read(std::int32_t& status) {
    if (status < 0) return 0;
    if (data_ == nullptr || size_ - position_ < sizeof(tValue)) {
        status = kParameterBlockEnd;
        return 0;
    }
    tValue value = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&value, data_ + position_, sizeof(tValue));
    } else {
        for (std::size_t i = sizeof(tValue); i-- > 0;)
            value = static_cast<tValue>((value << 8) | data_[position_ + i]);
    }
    position_ += sizeof(tValue);
    return value;
}

template <typename tValue> void tControlParameterBlock::write(tValue value, std::int32_t& status) {
    if (status < 0) return;
    if (data_ == nullptr || size_ - position_ < sizeof(tValue)) {
        status = kParameterBlockEnd;
        return;
    }
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(data_ + position_, &value, sizeof(tValue));
    } else {
        for (std::size_t i = 0; i < sizeof(tValue); ++i, value = static_cast<tValue>(value >> 8))
            data_[position_ + i] = static_cast<std::uint8_t>(value);
    }
    position_ += sizeof(tValue);
}

template std::uint16_t tControlParameterBlock::read<std::uint16_t>(std::int32_t& status);
template std::uint32_t tControlParameterBlock::read<std::uint32_t>(std::int32_t& status);
template std::uint64_t tControlParameterBlock::read<std::uint64_t>(std::int32_t& status);
template void tControlParameterBlock::write<std::uint16_t>(std::uint16_t value, std::int32_t& status);
template void tControlParameterBlock::write<std::uint32_t>(std::uint32_t value, std::int32_t& status);
template void tControlParameterBlock::write<std::uint64_t>(std::uint64_t value, std::int32_t& status);

}  // namespace nQXVEN100
