// The shared operations of data-reader handles over the abstraction layer's byte-array reader and
// over the object broker's reader interface. One object of each exists while the module is loaded.
#pragma once

#include "qxquarl/serialization/tDataReaderRefIntegerSlots.h"

namespace nQXVEXOR100::nQXQuarl000 {

template <typename tBackEnd> class tDataReaderRefFlyweight;

// Reads the big-endian byte format on a scoped abstraction-layer status; the standard-string forms
// read an abstraction-layer string first and copy it.
template <>
class tDataReaderRefFlyweight<tArrayDataReader> final
    : public nInternal::tDataReaderRefIntegerSlots<tArrayDataReader> {
public:
    // The module's one object; null while the module is not loaded.
    static const tDataReaderRefFlyweight* getShared();

    void readString(void* target, nQXADUB000::tString& value, tStatusRef status) const override;
    void readWideString(void* target, nQXADUB000::tWString& value, tStatusRef status) const override;
    void readString(void* target, nQXVUX100::tStandardString<char>& value, tStatusRef status) const override;
    void readWideString(void* target, nQXVUX100::tStandardString<wchar_t>& value, tStatusRef status) const override;
};

// Forwards to the interface on a scoped int32 status; the abstraction-layer string forms convert
// from the standard strings the interface gives.
template <>
class tDataReaderRefFlyweight<nQXVUX100::iDataReader> final
    : public nInternal::tDataReaderRefIntegerSlots<nQXVUX100::iDataReader> {
public:
    static const tDataReaderRefFlyweight* getShared();

    void readString(void* target, nQXADUB000::tString& value, tStatusRef status) const override;
    void readWideString(void* target, nQXADUB000::tWString& value, tStatusRef status) const override;
    void readString(void* target, nQXVUX100::tStandardString<char>& value, tStatusRef status) const override;
    void readWideString(void* target, nQXVUX100::tStandardString<wchar_t>& value, tStatusRef status) const override;
};

}  // namespace nQXVEXOR100::nQXQuarl000

// Initialiser of the static-initialiser list: builds the shared objects of both reader back ends
// above and queues their teardown.
void initDataReaderRefFlyweights();
