// Typed writes to a byte sink in the abstraction layer's big-endian format (see tDataReader). A value
// is skipped when the status holds an error at its start; once begun, every byte is attempted.
#pragma once

#include "qxadub/protons/containers/tBasicString.h"
#include "qxadub/protons/status/tStatus.h"

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

template <typename tSink> class tDataWriter {
public:
    explicit tDataWriter(tSink& sink) : sink_(sink) {}

    void writeI8(std::int8_t value, nQXADUBS100::tStatus& status) {
        writeU8(static_cast<std::uint8_t>(value), status);
    }
    void writeU8(std::uint8_t value, nQXADUBS100::tStatus& status) { writeValue(value, status); }
    void writeI16(std::int16_t value, nQXADUBS100::tStatus& status) {
        writeU16(static_cast<std::uint16_t>(value), status);
    }
    void writeU16(std::uint16_t value, nQXADUBS100::tStatus& status) { writeValue(value, status); }
    void writeI32(std::int32_t value, nQXADUBS100::tStatus& status) {
        writeU32(static_cast<std::uint32_t>(value), status);
    }
    void writeU32(std::uint32_t value, nQXADUBS100::tStatus& status) { writeValue(value, status); }
    void writeI64(std::int64_t value, nQXADUBS100::tStatus& status) {
        writeU64(static_cast<std::uint64_t>(value), status);
    }
    void writeU64(std::uint64_t value, nQXADUBS100::tStatus& status) { writeValue(value, status); }

    // Count, then one byte per character.
    void writeString(const char* characters, std::uint64_t count, nQXADUBS100::tStatus& status) {
        writeText<std::uint8_t>(characters, count, status);
    }
    void writeString(const tString& value, nQXADUBS100::tStatus& status) {
        writeString(value.c_str(), value.length(), status);
    }
    // Count, then each character cut to its low 16 bits.
    void writeWideString(const wchar_t* characters, std::uint64_t count, nQXADUBS100::tStatus& status) {
        writeText<std::uint16_t>(characters, count, status);
    }
    void writeWideString(const tWString& value, nQXADUBS100::tStatus& status) {
        writeWideString(value.c_str(), value.length(), status);
    }

private:
    // Count, then each character as one unit of type tUnit.
    template <typename tUnit, typename tChar>
    void writeText(const tChar* characters, std::uint64_t count, nQXADUBS100::tStatus& status) {
        if (status.isFatal()) return;
        put(count, status);
        for (std::uint64_t i = 0; i < count; ++i) put(static_cast<tUnit>(characters[i]), status);
    }

    template <typename tUnsigned> void writeValue(tUnsigned value, nQXADUBS100::tStatus& status) {
        if (status.isFatal()) return;
        put(value, status);
    }

    // Most significant byte first.
    template <typename tUnsigned> void put(tUnsigned value, nQXADUBS100::tStatus& status) {
        for (unsigned i = sizeof(tUnsigned); i-- > 0;)
            sink_.write(static_cast<unsigned char>(static_cast<std::uint64_t>(value) >> (8 * i)), status);
    }

    tSink& sink_;
};

}  // namespace nQXVEXOR100::nQXADUB000
