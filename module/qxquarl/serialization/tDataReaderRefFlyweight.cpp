#include "qxquarl/serialization/tDataReaderRefFlyweight.h"

#include "yqMain/tModuleObject.h"

namespace nQXVEXOR100::nQXQuarl000 {
namespace {

using tArrayFlyweight = tDataReaderRefFlyweight<tArrayDataReader>;
using tBrokerFlyweight = tDataReaderRefFlyweight<nQXVUX100::iDataReader>;
using nInternal::callOnBranch;

tModuleObject<tArrayFlyweight> gArrayFlyweight;
tModuleObject<tBrokerFlyweight> gBrokerFlyweight;

// A text read into the other string kind; a copy that cannot be allocated reports -50352.
template <typename tFrom, typename tTo> void copyText(const tFrom& from, tTo& to, const tStatusRef& status) {
    if (!nInternal::copyText(from, to)) nInternal::reportStringFailure(status);
}

} // namespace

// ---- Over the byte-array reader -----------------------------------------------------------------

const tArrayFlyweight* tArrayFlyweight::getShared() {
    return gArrayFlyweight.get();
}

void tArrayFlyweight::readString(void* target, nQXADUB000::tString& value, tStatusRef status) const {
    callOnBranch(target, &tArrayDataReader::readString, value, status);
}
void tArrayFlyweight::readWideString(void* target, nQXADUB000::tWString& value, tStatusRef status) const {
    callOnBranch(target, &tArrayDataReader::readWideString, value, status);
}
void tArrayFlyweight::readString(void* target, nQXVUX100::tStandardString<char>& value,
                                 tStatusRef status) const {
    nQXADUB000::tString text;
    readString(target, text, status);
    copyText(text, value, status);
}
void tArrayFlyweight::readWideString(void* target, nQXVUX100::tStandardString<wchar_t>& value,
                                     tStatusRef status) const {
    nQXADUB000::tWString text;
    readWideString(target, text, status);
    copyText(text, value, status);
}
std::int8_t tArrayFlyweight::readI8(void* target, tStatusRef status) const {
    return callOnBranch(target, &tArrayDataReader::readI8, status);
}
std::uint8_t tArrayFlyweight::readU8(void* target, tStatusRef status) const {
    return callOnBranch(target, &tArrayDataReader::readU8, status);
}
std::int16_t tArrayFlyweight::readI16(void* target, tStatusRef status) const {
    return callOnBranch(target, &tArrayDataReader::readI16, status);
}
std::uint16_t tArrayFlyweight::readU16(void* target, tStatusRef status) const {
    return callOnBranch(target, &tArrayDataReader::readU16, status);
}
std::int32_t tArrayFlyweight::readI32(void* target, tStatusRef status) const {
    return callOnBranch(target, &tArrayDataReader::readI32, status);
}
std::uint32_t tArrayFlyweight::readU32(void* target, tStatusRef status) const {
    return callOnBranch(target, &tArrayDataReader::readU32, status);
}
std::int64_t tArrayFlyweight::readI64(void* target, tStatusRef status) const {
    return callOnBranch(target, &tArrayDataReader::readI64, status);
}
std::uint64_t tArrayFlyweight::readU64(void* target, tStatusRef status) const {
    return callOnBranch(target, &tArrayDataReader::readU64, status);
}

// ---- Over the object broker's reader interface -------------------------------------------------------

const tBrokerFlyweight* tBrokerFlyweight::getShared() {
    return gBrokerFlyweight.get();
}

void tBrokerFlyweight::readString(void* target, nQXADUB000::tString& value, tStatusRef status) const {
    nQXVUX100::tStandardString<char> text;
    readString(target, text, status);
    copyText(text, value, status);
}
void tBrokerFlyweight::readWideString(void* target, nQXADUB000::tWString& value, tStatusRef status) const {
    nQXVUX100::tStandardString<wchar_t> text;
    readWideString(target, text, status);
    copyText(text, value, status);
}
void tBrokerFlyweight::readString(void* target, nQXVUX100::tStandardString<char>& value,
                                  tStatusRef status) const {
    value = callOnBranch(target, &nQXVUX100::iDataReader::readString, status);
}
void tBrokerFlyweight::readWideString(void* target, nQXVUX100::tStandardString<wchar_t>& value,
                                      tStatusRef status) const {
    value = callOnBranch(target, &nQXVUX100::iDataReader::readWideString, status);
}
std::int8_t tBrokerFlyweight::readI8(void* target, tStatusRef status) const {
    return callOnBranch(target, &nQXVUX100::iDataReader::readI8, status);
}
std::uint8_t tBrokerFlyweight::readU8(void* target, tStatusRef status) const {
    return callOnBranch(target, &nQXVUX100::iDataReader::readU8, status);
}
std::int16_t tBrokerFlyweight::readI16(void* target, tStatusRef status) const {
    return callOnBranch(target, &nQXVUX100::iDataReader::readI16, status);
}
std::uint16_t tBrokerFlyweight::readU16(void* target, tStatusRef status) const {
    return callOnBranch(target, &nQXVUX100::iDataReader::readU16, status);
}
std::int32_t tBrokerFlyweight::readI32(void* target, tStatusRef status) const {
    return callOnBranch(target, &nQXVUX100::iDataReader::readI32, status);
}
std::uint32_t tBrokerFlyweight::readU32(void* target, tStatusRef status) const {
    return callOnBranch(target, &nQXVUX100::iDataReader::readU32, status);
}
std::int64_t tBrokerFlyweight::readI64(void* target, tStatusRef status) const {
    return callOnBranch(target, &nQXVUX100::iDataReader::readI64, status);
}
std::uint64_t tBrokerFlyweight::readU64(void* target, tStatusRef status) const {
    return callOnBranch(target, &nQXVUX100::iDataReader::readU64, status);
}

} // namespace nQXVEXOR100::nQXQuarl000

void initDataReaderRefFlyweights() {
    nQXVEXOR100::nQXQuarl000::gArrayFlyweight.build();
    nQXVEXOR100::nQXQuarl000::gBrokerFlyweight.build();
}
