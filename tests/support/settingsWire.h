// Wire tables of settings streams: a writer that records each operation with its value as one row
// ("U32 4", "I16 -2", "STR \"abc\""), and helpers that build the expected rows of a stream from its
// description (a physical value, an identifier, the base part).
#pragma once

#include <qx/vux/dataReaderWriter.h>
#include <qx/vux/tByteStreamWriter.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace qxtest {

using tWire = std::vector<std::string>;

inline tWire operator+(tWire a, const tWire& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline tWire repeat(std::size_t count, const tWire& rows) {
    tWire out;
    for (std::size_t i = 0; i < count; ++i) out = out + rows;
    return out;
}

inline tWire row(const char* op, long long value) { return {std::string(op) + " " + std::to_string(value)}; }
inline tWire u8(std::uint8_t v) { return row("U8", v); }
inline tWire u16(std::uint16_t v) { return row("U16", v); }
inline tWire i16(std::int16_t v) { return row("I16", v); }
inline tWire u32(std::uint32_t v) { return row("U32", v); }
inline tWire i32(std::int32_t v) { return row("I32", v); }
inline tWire u64(std::uint64_t v) { return {"U64 " + std::to_string(v)}; }
inline tWire i64(std::int64_t v) { return row("I64", v); }
inline tWire str(const std::string& text) { return {"STR \"" + text + "\""}; }
inline tWire wstr(const std::string& text) { return {"WSTR \"" + text + "\""}; }

// A physical value: I32 mantissa, I16 exponent, I16 unit (sign-extended from 16 bits).
inline tWire pv(std::int32_t mantissa, std::int16_t exponent, std::uint16_t unit) {
    return i32(mantissa) + i16(exponent) + i16(static_cast<std::int16_t>(unit));
}
// A fixed-point value as four U32, most significant first.
inline tWire fixedPoint(std::uint64_t integer, std::uint64_t fraction) {
    return u32(static_cast<std::uint32_t>(integer >> 32)) + u32(static_cast<std::uint32_t>(integer)) +
           u32(static_cast<std::uint32_t>(fraction >> 32)) + u32(static_cast<std::uint32_t>(fraction));
}
// A GUID as two U64 of eight bytes each, first byte most significant.
inline tWire guid(std::uint64_t first = 0, std::uint64_t second = 0) { return u64(first) + u64(second); }
// A resource identifier: GUID, name, number. The default one has a zero GUID, no name, number 0.
inline tWire identifier(const std::string& name = "", std::uint32_t number = 0, std::uint64_t first = 0,
                        std::uint64_t second = 0) {
    return guid(first, second) + str(name) + u32(number);
}
// The base part every settings stream ends with: the framework options word.
inline tWire basePart(std::uint32_t options = 0) { return u32(options); }

// Records what is written, one row per operation; does nothing once the status holds an error.
class tRecordingWriter : public nQXVUX100::iDataWriter {
public:
    void writeString(const nQXVUX100::tStandardString<char>& v, std::int32_t& s) override {
        if (s >= 0) add(str(std::string(v.c_str(), v.size())));
    }
    void writeWideString(const nQXVUX100::tStandardString<wchar_t>& v, std::int32_t& s) override {
        if (s < 0) return;
        std::string narrow;
        for (std::size_t i = 0; i < v.size(); ++i) narrow += static_cast<char>(v.c_str()[i]);
        add(wstr(narrow));
    }
    void writeI8(std::int8_t v, std::int32_t& s) override {
        if (s >= 0) add(row("I8", v));
    }
    void writeU8(std::uint8_t v, std::int32_t& s) override {
        if (s >= 0) add(u8(v));
    }
    void writeI16(std::int16_t v, std::int32_t& s) override {
        if (s >= 0) add(i16(v));
    }
    void writeU16(std::uint16_t v, std::int32_t& s) override {
        if (s >= 0) add(u16(v));
    }
    void writeI32(std::int32_t v, std::int32_t& s) override {
        if (s >= 0) add(i32(v));
    }
    void writeU32(std::uint32_t v, std::int32_t& s) override {
        if (s >= 0) add(u32(v));
    }
    void writeI64(std::int64_t v, std::int32_t& s) override {
        if (s >= 0) add(i64(v));
    }
    void writeU64(std::uint64_t v, std::int32_t& s) override {
        if (s >= 0) add(u64(v));
    }

    tWire rows;

private:
    void add(const tWire& r) { rows.insert(rows.end(), r.begin(), r.end()); }
};

// The byte-stream writer that also notes where each U32 begins, so a test can rewrite counts.
class tCountingByteWriter : public nQXVUX100::tByteStreamWriter {
public:
    void writeU32(std::uint32_t v, std::int32_t& s) override {
        if (s >= 0) u32Offsets.push_back(getBytes().size());
        tByteStreamWriter::writeU32(v, s);
    }
    std::vector<std::size_t> u32Offsets;
};

}  // namespace qxtest
