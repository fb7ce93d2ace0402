// Object broker: the data writer and reader of the user-mode driver's side, over a byte stream.
//
// Encoding: no header, values one after the other; integers in their own width (1, 2, 4 or 8 bytes),
// most significant byte first; a narrow string as a U32 count of characters followed by one byte
// per character; a wide string as a U32 count followed by four bytes per character. A string longer
// than a U32 count can express is refused with -50175 and nothing is written.
#pragma once

#include <qx/vux/dataReaderWriter.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace nQXVUX100 {

class tByteStreamWriter : public iDataWriter {
public:
    void writeString(const tStandardString<char>& value, std::int32_t& status) override;
    void writeWideString(const tStandardString<wchar_t>& value, std::int32_t& status) override;
    void writeI8(std::int8_t value, std::int32_t& status) override {
        put(static_cast<std::uint8_t>(value), 1, status);
    }
    void writeU8(std::uint8_t value, std::int32_t& status) override { put(value, 1, status); }
    void writeI16(std::int16_t value, std::int32_t& status) override {
        put(static_cast<std::uint16_t>(value), 2, status);
    }
    void writeU16(std::uint16_t value, std::int32_t& status) override { put(value, 2, status); }
    void writeI32(std::int32_t value, std::int32_t& status) override {
        put(static_cast<std::uint32_t>(value), 4, status);
    }
    void writeU32(std::uint32_t value, std::int32_t& status) override { put(value, 4, status); }
    void writeI64(std::int64_t value, std::int32_t& status) override {
        put(static_cast<std::uint64_t>(value), 8, status);
    }
    void writeU64(std::uint64_t value, std::int32_t& status) override { put(value, 8, status); }

    const std::vector<std::uint8_t>& getBytes() const { return bytes_; }
    void clear() { bytes_.clear(); }

private:
    void put(std::uint64_t value, unsigned width, std::int32_t& status) {
        if (status < 0) return;
        for (unsigned i = width; i-- > 0;) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    std::vector<std::uint8_t> bytes_;
};

}  // namespace nQXVUX100
