// The operations behind a data-reader handle, one shared object per back end. Every operation takes
// the handle's target first and the status handle last.
#pragma once

#include "qxquarl/serialization/streamBackEnds.h"

#include <cstdint>

namespace nQXVEXOR100::nQXQuarl000::nInternal {

// Lets one handle type read from different back ends without knowing their types. The handle
// passes its untyped target to these operations, and an implementation over a real back end casts
// it to that back end's type. Nothing checks the cast, so whoever pairs a target with an
// implementation must match them. The stream's state stays in the target, which is why the
// operations are const and one object can serve many handles.
class iDataReaderRefFlyweight {
public:
    virtual ~iDataReaderRefFlyweight() = default;
    // Text comes in two string kinds; a back end that lacks one of them converts inside its
    // implementation, not in the caller.
    virtual void readString(void* target, nQXADUB000::tString& value, tStatusRef status) const = 0;
    virtual void readWideString(void* target, nQXADUB000::tWString& value, tStatusRef status) const = 0;
    virtual void readString(void* target, nQXVUX100::tStandardString<char>& value, tStatusRef status) const = 0;
    virtual void readWideString(void* target, nQXVUX100::tStandardString<wchar_t>& value,
                                tStatusRef status) const = 0;
    virtual std::int8_t readI8(void* target, tStatusRef status) const = 0;
    virtual std::uint8_t readU8(void* target, tStatusRef status) const = 0;
    virtual std::int16_t readI16(void* target, tStatusRef status) const = 0;
    virtual std::uint16_t readU16(void* target, tStatusRef status) const = 0;
    virtual std::int32_t readI32(void* target, tStatusRef status) const = 0;
    virtual std::uint32_t readU32(void* target, tStatusRef status) const = 0;
    virtual std::int64_t readI64(void* target, tStatusRef status) const = 0;
    virtual std::uint64_t readU64(void* target, tStatusRef status) const = 0;
};

}  // namespace nQXVEXOR100::nQXQuarl000::nInternal
