// The operations of a data-writer handle without a back end: nothing is written and the status is
// not touched.
#pragma once

#include "qxquarl/serialization/iDataWriterRefFlyweight.h"

namespace nQXVEXOR100::nQXQuarl000 {

class tNullDataWriterRefFlyweight final : public nInternal::iDataWriterRefFlyweight {
public:
    // The module's one object; null while the module is not loaded.
    static const tNullDataWriterRefFlyweight* getShared();

    void writeString(void* target, const nQXADUB000::tString& value, tStatusRef status) const override;
    void writeWideString(void* target, const nQXADUB000::tWString& value, tStatusRef status) const override;
    void writeString(void* target, const nQXVUX100::tStandardString<char>& value, tStatusRef status) const override;
    void writeWideString(void* target, const nQXVUX100::tStandardString<wchar_t>& value,
                         tStatusRef status) const override;
    void writeI8(void* target, std::int8_t value, tStatusRef status) const override;
    void writeU8(void* target, std::uint8_t value, tStatusRef status) const override;
    void writeI16(void* target, std::int16_t value, tStatusRef status) const override;
    void writeU16(void* target, std::uint16_t value, tStatusRef status) const override;
    void writeI32(void* target, std::int32_t value, tStatusRef status) const override;
    void writeU32(void* target, std::uint32_t value, tStatusRef status) const override;
    void writeI64(void* target, std::int64_t value, tStatusRef status) const override;
    void writeU64(void* target, std::uint64_t value, tStatusRef status) const override;
};

}  // namespace nQXVEXOR100::nQXQuarl000

// Initialiser of the static-initialiser list: builds the shared object above and queues their teardown.
void initNullDataWriterRefFlyweight();
