/*
 * Serves default-constructed reader handles, which have no target. Reads do nothing: strings stay
 * as they were, integers come back as 0, and the status is not touched. A caller therefore cannot
 * tell from the status that a 0 was not read from a stream. The target is ignored, which is why
 * the default handle can hold a null one.
 */
#include "qxquarl/serialization/tNullDataReaderRefFlyweight.h"

#include "yqMain/tModuleObject.h"

namespace nQXVEXOR100::nQXQuarl000 {
namespace {
tModuleObject<tNullDataReaderRefFlyweight> gShared;
}

const tNullDataReaderRefFlyweight* tNullDataReaderRefFlyweight::getShared() { return gShared.get(); }

// The string is not cleared, so text it held before the call is still there afterwards.
void tNullDataReaderRefFlyweight::readString(void*, nQXADUB000::tString&, tStatusRef) const {}
void tNullDataReaderRefFlyweight::readWideString(void*, nQXADUB000::tWString&, tStatusRef) const {}
void tNullDataReaderRefFlyweight::readString(void*, nQXVUX100::tStandardString<char>&, tStatusRef) const {}
void tNullDataReaderRefFlyweight::readWideString(void*, nQXVUX100::tStandardString<wchar_t>&, tStatusRef) const {}
std::int8_t tNullDataReaderRefFlyweight::readI8(void*, tStatusRef) const { return 0; }
std::uint8_t tNullDataReaderRefFlyweight::readU8(void*, tStatusRef) const { return 0; }
std::int16_t tNullDataReaderRefFlyweight::readI16(void*, tStatusRef) const { return 0; }
std::uint16_t tNullDataReaderRefFlyweight::readU16(void*, tStatusRef) const { return 0; }
std::int32_t tNullDataReaderRefFlyweight::readI32(void*, tStatusRef) const { return 0; }
std::uint32_t tNullDataReaderRefFlyweight::readU32(void*, tStatusRef) const { return 0; }
std::int64_t tNullDataReaderRefFlyweight::readI64(void*, tStatusRef) const { return 0; }
std::uint64_t tNullDataReaderRefFlyweight::readU64(void*, tStatusRef) const { return 0; }

}  // namespace nQXVEXOR100::nQXQuarl000

// Must run before the first default handle is constructed, or that handle keeps a null operations
// pointer.
void initNullDataReaderRefFlyweight() { nQXVEXOR100::nQXQuarl000::gShared.build(); }
