// A broker reader double: plays back the values it is given, whatever the status it is handed, and
// records each call with that status, so a test sees a read made under an error.
#pragma once

#include <qx/vux/dataReaderWriter.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest {

class tScriptedReader : public nQXVUX100::iDataReader {
public:
    nQXVUX100::tStandardString<char> readString(std::int32_t& status) override {
        record("string", status);
        nQXVUX100::tStandardString<char> text;
        text.assign(narrowText.data(), narrowText.size());
        return text;
    }
    nQXVUX100::tStandardString<wchar_t> readWideString(std::int32_t& status) override {
        record("wide", status);
        nQXVUX100::tStandardString<wchar_t> text;
        text.assign(wideText.data(), wideText.size());
        return text;
    }
    std::int8_t readI8(std::int32_t& s) override { return static_cast<std::int8_t>(next("I8", s)); }
    std::uint8_t readU8(std::int32_t& s) override { return static_cast<std::uint8_t>(next("U8", s)); }
    std::int16_t readI16(std::int32_t& s) override { return static_cast<std::int16_t>(next("I16", s)); }
    std::uint16_t readU16(std::int32_t& s) override { return static_cast<std::uint16_t>(next("U16", s)); }
    std::int32_t readI32(std::int32_t& s) override { return static_cast<std::int32_t>(next("I32", s)); }
    std::uint32_t readU32(std::int32_t& s) override { return static_cast<std::uint32_t>(next("U32", s)); }
    std::int64_t readI64(std::int32_t& s) override { return static_cast<std::int64_t>(next("I64", s)); }
    std::uint64_t readU64(std::int32_t& s) override { return next("U64", s); }

    std::string narrowText;
    std::wstring wideText;
    std::uint64_t value = 0;
    std::int32_t failWith = 0;
    std::vector<std::string> calls;  // kind and the status the call was given

private:
    void record(const char* kind, std::int32_t& status) {
        calls.push_back(std::string(kind) + ":" + std::to_string(status));
        if (failWith != 0 && status >= 0) status = failWith;
    }
    std::uint64_t next(const char* kind, std::int32_t& status) {
        record(kind, status);
        return value;
    }
};

}  // namespace qxtest
