// Object broker: the framework's typed stream interfaces. Settings objects read and write themselves
// through them, and the module's stream handles forward to them. Every operation takes the int32
// status last and does nothing (a read returns 0 or an empty text) when the status holds an error.
#pragma once

#include <qx/vux/tStandardString.h>

#include <cstdint>

namespace nQXVUX100 {

// Slots after the two destructors: 2 string, 3 wide string, 4 I8, 5 U8, 6 I16, 7 U16, 8 I32, 9 U32,
// 10 I64, 11 U64.
class iDataReader {
public:
    virtual ~iDataReader() = default;
    virtual tStandardString<char> readString(std::int32_t& status) = 0;
    virtual tStandardString<wchar_t> readWideString(std::int32_t& status) = 0;
    virtual std::int8_t readI8(std::int32_t& status) = 0;
    virtual std::uint8_t readU8(std::int32_t& status) = 0;
    virtual std::int16_t readI16(std::int32_t& status) = 0;
    virtual std::uint16_t readU16(std::int32_t& status) = 0;
    virtual std::int32_t readI32(std::int32_t& status) = 0;
    virtual std::uint32_t readU32(std::int32_t& status) = 0;
    virtual std::int64_t readI64(std::int32_t& status) = 0;
    virtual std::uint64_t readU64(std::int32_t& status) = 0;
};

// The same slot order as the reader.
class iDataWriter {
public:
    virtual ~iDataWriter() = default;
    virtual void writeString(const tStandardString<char>& value, std::int32_t& status) = 0;
    virtual void writeWideString(const tStandardString<wchar_t>& value, std::int32_t& status) = 0;
    virtual void writeI8(std::int8_t value, std::int32_t& status) = 0;
    virtual void writeU8(std::uint8_t value, std::int32_t& status) = 0;
    virtual void writeI16(std::int16_t value, std::int32_t& status) = 0;
    virtual void writeU16(std::uint16_t value, std::int32_t& status) = 0;
    virtual void writeI32(std::int32_t value, std::int32_t& status) = 0;
    virtual void writeU32(std::uint32_t value, std::int32_t& status) = 0;
    virtual void writeI64(std::int64_t value, std::int32_t& status) = 0;
    virtual void writeU64(std::uint64_t value, std::int32_t& status) = 0;
};

}  // namespace nQXVUX100
