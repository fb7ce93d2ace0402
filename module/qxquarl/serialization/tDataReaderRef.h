// A data-reader handle: two words {shared operations of the back end, target}, copied by value.
// The default handle reads through the null back end; the others through the abstraction layer's
// byte-array reader or the object broker's reader interface. The shared operations exist while the
// module is loaded.
#pragma once

#include "qxquarl/serialization/iDataReaderRefFlyweight.h"

namespace nQXVEXOR100::nQXQuarl000 {

class tDataReaderRef {
public:
    tDataReaderRef();
    explicit tDataReaderRef(tArrayDataReader& reader);
    explicit tDataReaderRef(nQXVUX100::iDataReader& reader);
    tDataReaderRef(const tDataReaderRef&) = default;
    tDataReaderRef& operator=(const tDataReaderRef&) = default;
    ~tDataReaderRef();

    void readString(nQXADUB000::tString& value, tStatusRef status) const {
        flyweight_->readString(target_, value, status);
    }
    void readWideString(nQXADUB000::tWString& value, tStatusRef status) const {
        flyweight_->readWideString(target_, value, status);
    }
    void readString(nQXVUX100::tStandardString<char>& value, tStatusRef status) const {
        flyweight_->readString(target_, value, status);
    }
    void readWideString(nQXVUX100::tStandardString<wchar_t>& value, tStatusRef status) const {
        flyweight_->readWideString(target_, value, status);
    }
    std::int8_t readI8(tStatusRef status) const { return flyweight_->readI8(target_, status); }
    std::uint8_t readU8(tStatusRef status) const { return flyweight_->readU8(target_, status); }
    std::int16_t readI16(tStatusRef status) const { return flyweight_->readI16(target_, status); }
    std::uint16_t readU16(tStatusRef status) const { return flyweight_->readU16(target_, status); }
    std::int32_t readI32(tStatusRef status) const { return flyweight_->readI32(target_, status); }
    std::uint32_t readU32(tStatusRef status) const { return flyweight_->readU32(target_, status); }
    std::int64_t readI64(tStatusRef status) const { return flyweight_->readI64(target_, status); }
    std::uint64_t readU64(tStatusRef status) const { return flyweight_->readU64(target_, status); }

private:
    const nInternal::iDataReaderRefFlyweight* flyweight_;
    void* target_;
};

static_assert(sizeof(tDataReaderRef) == 2 * sizeof(void*), "a reader handle is two words");

}  // namespace nQXVEXOR100::nQXQuarl000
