// A data-writer handle: two words {shared operations of the back end, target}, copied by value.
// The default handle writes through the null back end; the others through the abstraction layer's
// growable byte-array writer or the object broker's writer interface. The shared operations exist
// while the module is loaded.
#pragma once

#include "qxquarl/serialization/iDataWriterRefFlyweight.h"

namespace nQXVEXOR100::nQXQuarl000 {

class tDataWriterRef {
public:
    tDataWriterRef();
    explicit tDataWriterRef(tArrayDataWriter& writer);
    explicit tDataWriterRef(nQXVUX100::iDataWriter& writer);
    tDataWriterRef(const tDataWriterRef&) = default;
    tDataWriterRef& operator=(const tDataWriterRef&) = default;
    ~tDataWriterRef();

    void writeString(const nQXADUB000::tString& value, tStatusRef status) const {
        flyweight_->writeString(target_, value, status);
    }
    void writeWideString(const nQXADUB000::tWString& value, tStatusRef status) const {
        flyweight_->writeWideString(target_, value, status);
    }
    void writeString(const nQXVUX100::tStandardString<char>& value, tStatusRef status) const {
        flyweight_->writeString(target_, value, status);
    }
    void writeWideString(const nQXVUX100::tStandardString<wchar_t>& value, tStatusRef status) const {
        flyweight_->writeWideString(target_, value, status);
    }
    void writeI8(std::int8_t value, tStatusRef status) const { flyweight_->writeI8(target_, value, status); }
    void writeU8(std::uint8_t value, tStatusRef status) const { flyweight_->writeU8(target_, value, status); }
    void writeI16(std::int16_t value, tStatusRef status) const { flyweight_->writeI16(target_, value, status); }
    void writeU16(std::uint16_t value, tStatusRef status) const { flyweight_->writeU16(target_, value, status); }
    void writeI32(std::int32_t value, tStatusRef status) const { flyweight_->writeI32(target_, value, status); }
    void writeU32(std::uint32_t value, tStatusRef status) const { flyweight_->writeU32(target_, value, status); }
    void writeI64(std::int64_t value, tStatusRef status) const { flyweight_->writeI64(target_, value, status); }
    void writeU64(std::uint64_t value, tStatusRef status) const { flyweight_->writeU64(target_, value, status); }

private:
    const nInternal::iDataWriterRefFlyweight* flyweight_;
    void* target_;
};

static_assert(sizeof(tDataWriterRef) == 2 * sizeof(void*), "a writer handle is two words");

}  // namespace nQXVEXOR100::nQXQuarl000
