// The operations of a data-reader handle without a back end: integers read as 0, texts are left as
// they are, and the status is not touched.
#pragma once

#include "qxquarl/serialization/iDataReaderRefFlyweight.h"

namespace nQXVEXOR100::nQXQuarl000 {

class tNullDataReaderRefFlyweight final : public nInternal::iDataReaderRefFlyweight {
public:
    // The module's one object; null while the module is not loaded.
    static const tNullDataReaderRefFlyweight* getShared();

    void readString(void* target, nQXADUB000::tString& value, tStatusRef status) const override;
    void readWideString(void* target, nQXADUB000::tWString& value, tStatusRef status) const override;
    void readString(void* target, nQXVUX100::tStandardString<char>& value, tStatusRef status) const override;
    void readWideString(void* target, nQXVUX100::tStandardString<wchar_t>& value, tStatusRef status) const override;
    std::int8_t readI8(void* target, tStatusRef status) const override;
    std::uint8_t readU8(void* target, tStatusRef status) const override;
    std::int16_t readI16(void* target, tStatusRef status) const override;
    std::uint16_t readU16(void* target, tStatusRef status) const override;
    std::int32_t readI32(void* target, tStatusRef status) const override;
    std::uint32_t readU32(void* target, tStatusRef status) const override;
    std::int64_t readI64(void* target, tStatusRef status) const override;
    std::uint64_t readU64(void* target, tStatusRef status) const override;
};

}  // namespace nQXVEXOR100::nQXQuarl000

// Initialiser of the static-initialiser list: builds the shared object above and queues their teardown.
void initNullDataReaderRefFlyweight();
