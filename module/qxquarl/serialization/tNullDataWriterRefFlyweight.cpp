/*
 * Supplies a writer whose write methods all have empty bodies, so a handle without a back end can
 * be called like a working one and the value is dropped. The object holds no data of its own; one
 * shared instance serves every caller of getShared, once the initialiser at the end has built it.
 */
#include "qxquarl/serialization/tNullDataWriterRefFlyweight.h"

#include "yqMain/tModuleObject.h"

namespace nQXVEXOR100::nQXQuarl000 {
namespace {
tModuleObject<tNullDataWriterRefFlyweight> gShared;
}

const tNullDataWriterRefFlyweight* tNullDataWriterRefFlyweight::getShared() { return gShared.get(); }

// The target is never dereferenced, so it may be null here. A caller cannot learn from the status
// that its value was dropped.
void tNullDataWriterRefFlyweight::writeString(void*, const nQXADUB000::tString&, tStatusRef) const {}
void tNullDataWriterRefFlyweight::writeWideString(void*, const nQXADUB000::tWString&, tStatusRef) const {}
void tNullDataWriterRefFlyweight::writeString(void*, const nQXVUX100::tStandardString<char>&, tStatusRef) const {}
void tNullDataWriterRefFlyweight::writeWideString(void*, const nQXVUX100::tStandardString<wchar_t>&,
                                                  tStatusRef) const {}
void tNullDataWriterRefFlyweight::writeI8(void*, std::int8_t, tStatusRef) const {}
void tNullDataWriterRefFlyweight::writeU8(void*, std::uint8_t, tStatusRef) const {}
void tNullDataWriterRefFlyweight::writeI16(void*, std::int16_t, tStatusRef) const {}
void tNullDataWriterRefFlyweight::writeU16(void*, std::uint16_t, tStatusRef) const {}
void tNullDataWriterRefFlyweight::writeI32(void*, std::int32_t, tStatusRef) const {}
void tNullDataWriterRefFlyweight::writeU32(void*, std::uint32_t, tStatusRef) const {}
void tNullDataWriterRefFlyweight::writeI64(void*, std::int64_t, tStatusRef) const {}
void tNullDataWriterRefFlyweight::writeU64(void*, std::uint64_t, tStatusRef) const {}

}  // namespace nQXVEXOR100::nQXQuarl000

// Stands outside the namespace yet reaches gShared, because names in an unnamed namespace are
// visible through the enclosing one within this source file.
void initNullDataWriterRefFlyweight() { nQXVEXOR100::nQXQuarl000::gShared.build(); }
