// Object broker: the data reader over a byte stream in the encoding of tByteStreamWriter. The bytes
// belong to the caller. A read that needs more bytes than are left consumes nothing, returns 0 (or
// an empty string) and reports kStreamEnd; a string whose count the rest of the stream cannot back
// is refused the same way before any storage is taken; string storage that cannot be had reports
// -50352. Every read does nothing and returns 0 when the status holds an error.
#pragma once

#include <qx/vux/dataReaderWriter.h>

#include <cstddef>
#include <cstdint>

namespace nQXVUX100 {

// A read past the end of the stream data.
inline constexpr std::int32_t kStreamEnd = -88303;

class tByteStreamReader : public iDataReader {
public:
    tByteStreamReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size), position_(0) {}

    tStandardString<char> readString(std::int32_t& status) override;
    tStandardString<wchar_t> readWideString(std::int32_t& status) override;
    std::int8_t readI8(std::int32_t& status) override { return static_cast<std::int8_t>(take(1, status)); }
    std::uint8_t readU8(std::int32_t& status) override { return static_cast<std::uint8_t>(take(1, status)); }
    std::int16_t readI16(std::int32_t& status) override { return static_cast<std::int16_t>(take(2, status)); }
    std::uint16_t readU16(std::int32_t& status) override { return static_cast<std::uint16_t>(take(2, status)); }
    std::int32_t readI32(std::int32_t& status) override { return static_cast<std::int32_t>(take(4, status)); }
    std::uint32_t readU32(std::int32_t& status) override { return static_cast<std::uint32_t>(take(4, status)); }
    std::int64_t readI64(std::int32_t& status) override { return static_cast<std::int64_t>(take(8, status)); }
    std::uint64_t readU64(std::int32_t& status) override { return take(8, status); }

    std::size_t getRemaining() const { return size_ - position_; }

private:
    std::uint64_t take(std::size_t width, std::int32_t& status) {
        if (status < 0) return 0;
        if (size_ - position_ < width) {
            status = kStreamEnd;
            return 0;
        }
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < width; ++i) value = (value << 8) | data_[position_ + i];
        position_ += width;
        return value;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_;
};

}  // namespace nQXVUX100
