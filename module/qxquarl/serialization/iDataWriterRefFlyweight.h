// The operations behind a data-writer handle, one shared object per back end. Every operation takes
// the handle's target first and the status handle last.
#pragma once

#include "qxquarl/serialization/streamBackEnds.h"

#include <cstdint>

namespace nQXVEXOR100::nQXQuarl000::nInternal {

// The writing counterpart of the reader operations: a handle passes its untyped target along with
// the value, and the implementation casts the target to the back end it was written for. A target
// paired with the wrong implementation is not detected. What has been written lives in the target
// and not here, so the operations are const and handles can share one object.
class iDataWriterRefFlyweight {
public:
    virtual ~iDataWriterRefFlyweight() = default;
    // Each string kind has its own overload, so the caller passes the text it has, and the
    // implementation converts it when its back end takes only the other kind.
    virtual void writeString(void* target, const nQXADUB000::tString& value, tStatusRef status) const = 0;
    virtual void writeWideString(void* target, const nQXADUB000::tWString& value, tStatusRef status) const = 0;
    virtual void writeString(void* target, const nQXVUX100::tStandardString<char>& value,
                             tStatusRef status) const = 0;
    virtual void writeWideString(void* target, const nQXVUX100::tStandardString<wchar_t>& value,
                                 tStatusRef status) const = 0;
    virtual void writeI8(void* target, std::int8_t value, tStatusRef status) const = 0;
    virtual void writeU8(void* target, std::uint8_t value, tStatusRef status) const = 0;
    virtual void writeI16(void* target, std::int16_t value, tStatusRef status) const = 0;
    virtual void writeU16(void* target, std::uint16_t value, tStatusRef status) const = 0;
    virtual void writeI32(void* target, std::int32_t value, tStatusRef status) const = 0;
    virtual void writeU32(void* target, std::uint32_t value, tStatusRef status) const = 0;
    virtual void writeI64(void* target, std::int64_t value, tStatusRef status) const = 0;
    virtual void writeU64(void* target, std::uint64_t value, tStatusRef status) const = 0;
};

}  // namespace nQXVEXOR100::nQXQuarl000::nInternal
