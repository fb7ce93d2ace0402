#include <qx/ven/iControlParameterBlock.h>

namespace nQXVEN100 {

std::uint64_t tControlParameterBlock::read(std::size_t width, std::int32_t& status) {
    if (status < 0) return 0;
    if (data_ == nullptr || size_ - position_ < width) {
        status = kParameterBlockEnd;
        return 0;
    }
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | data_[position_ + i];
    position_ += width;
    return value;
}

void tControlParameterBlock::write(std::uint64_t value, std::size_t width, std::int32_t& status) {
    if (status < 0) return;
    if (data_ == nullptr || size_ - position_ < width) {
        status = kParameterBlockEnd;
        return;
    }
    for (std::size_t i = 0; i < width; ++i, value >>= 8)
        data_[position_ + i] = static_cast<std::uint8_t>(value);
    position_ += width;
}

}  // namespace nQXVEN100
