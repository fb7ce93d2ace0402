// Typed reads over a byte source in the abstraction layer's big-endian format: integers of 1, 2, 4
// or 8 bytes, most significant first; texts as an 8-byte count followed by the units (1 byte per
// character, or 2 bytes per wide character). Bytes that cannot be read count as 0.
#pragma once

#include "qxadub/protons/containers/tBasicString.h"
#include "qxadub/protons/serialization/containerStatus.h"
#include "qxadub/protons/serialization/tArrayReader.h"

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

template <typename tSource> class tDataReader {
public:
    explicit tDataReader(tSource& source) : source_(source) {}

    std::int8_t readI8(nQXADUBS100::tStatus& status) { return static_cast<std::int8_t>(readU8(status)); }
    std::uint8_t readU8(nQXADUBS100::tStatus& status) { return readValue<std::uint8_t>(status); }
    std::int16_t readI16(nQXADUBS100::tStatus& status) { return static_cast<std::int16_t>(readU16(status)); }
    std::uint16_t readU16(nQXADUBS100::tStatus& status) { return readValue<std::uint16_t>(status); }
    std::int32_t readI32(nQXADUBS100::tStatus& status) { return static_cast<std::int32_t>(readU32(status)); }
    std::uint32_t readU32(nQXADUBS100::tStatus& status) { return readValue<std::uint32_t>(status); }
    std::int64_t readI64(nQXADUBS100::tStatus& status) { return static_cast<std::int64_t>(readU64(status)); }
    std::uint64_t readU64(nQXADUBS100::tStatus& status) { return readValue<std::uint64_t>(status); }

    // The text is emptied first. A count larger than what is left of the data is refused before
    // anything is reserved, as the end of the stream: the count comes from outside.
    void readString(tString& value, nQXADUBS100::tStatus& status) { readText<std::uint8_t>(value, status); }
    void readWideString(tWString& value, nQXADUBS100::tStatus& status) { readText<std::uint16_t>(value, status); }

private:
    template <typename tUnsigned> tUnsigned readValue(nQXADUBS100::tStatus& status) {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < sizeof(tUnsigned); ++i) {
            unsigned char byte = 0;
            source_.read(byte, status);
            value = (value << 8) | byte;
        }
        return static_cast<tUnsigned>(value);
    }

    template <typename tUnit, typename tChar>
    void readText(tBasicString<tChar>& value, nQXADUBS100::tStatus& status) {
        value.clear();
        const std::uint64_t count = readValue<std::uint64_t>(status);
        if (stopsReading(status)) return;
        const std::uint64_t bytes = count > UINT64_MAX / sizeof(tUnit) ? UINT64_MAX : count * sizeof(tUnit);
        if (!source_.ensureAvailable(bytes, status)) return;
        value.reserve(count);
        if (value.capacity() < count) {
            reportContainerFailure(status);
            return;
        }
        // Every unit is there: the text reaches its stated length.
        value.resize(count);
        tChar* units = value.data();
        for (std::uint64_t i = 0; i < count; ++i) units[i] = static_cast<tChar>(readValue<tUnit>(status));
    }

    tSource& source_;
};

}  // namespace nQXVEXOR100::nQXADUB000
