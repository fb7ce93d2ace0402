// The bytes of one fuzz input, taken from the front as a harness asks for them: numbers little-endian,
// and zeros once the input has run out, so that every input, however short, drives a whole run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxfuzz {

class tFuzzInput {
public:
    tFuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t remaining() const { return size_ - used_; }
    bool empty() const { return remaining() == 0; }

    std::uint8_t u8() { return empty() ? 0 : data_[used_++]; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(u8() | u8() << 8); }
    std::uint32_t u32() { return u16() | static_cast<std::uint32_t>(u16()) << 16; }
    // Up to count bytes, fewer when the input holds fewer.
    std::vector<std::uint8_t> bytes(std::size_t count) {
        if (count > remaining()) count = remaining();
        std::vector<std::uint8_t> taken(data_ + used_, data_ + used_ + count);
        used_ += count;
        return taken;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t used_ = 0;
};

}  // namespace qxfuzz
