// The shared operations of data-writer handles over the abstraction layer's growable byte-array
// writer and over the object broker's writer interface. One object of each exists while the module
// is loaded.
#pragma once

#include "qxquarl/serialization/tDataWriterRefIntegerSlots.h"

namespace nQXVEXOR100::nQXQuarl000 {

template <typename tBackEnd> class tDataWriterRefFlyweight;

// Writes the big-endian byte format on a scoped abstraction-layer status.
template <>
class tDataWriterRefFlyweight<tArrayDataWriter> final
    : public nInternal::tDataWriterRefIntegerSlots<tArrayDataWriter> {
public:
    // The module's one object; null while the module is not loaded.
    static const tDataWriterRefFlyweight* getShared();

    void writeString(void* target, const nQXADUB000::tString& value, tStatusRef status) const override;
    void writeWideString(void* target, const nQXADUB000::tWString& value, tStatusRef status) const override;
    void writeString(void* target, const nQXVUX100::tStandardString<char>& value, tStatusRef status) const override;
    void writeWideString(void* target, const nQXVUX100::tStandardString<wchar_t>& value,
                         tStatusRef status) const override;
};

// Forwards to the interface on a scoped int32 status; the abstraction-layer string forms convert
// to the standard strings the interface takes.
template <>
class tDataWriterRefFlyweight<nQXVUX100::iDataWriter> final
    : public nInternal::tDataWriterRefIntegerSlots<nQXVUX100::iDataWriter> {
public:
    static const tDataWriterRefFlyweight* getShared();

    void writeString(void* target, const nQXADUB000::tString& value, tStatusRef status) const override;
    void writeWideString(void* target, const nQXADUB000::tWString& value, tStatusRef status) const override;
    void writeString(void* target, const nQXVUX100::tStandardString<char>& value, tStatusRef status) const override;
    void writeWideString(void* target, const nQXVUX100::tStandardString<wchar_t>& value,
                         tStatusRef status) const override;
};

}  // namespace nQXVEXOR100::nQXQuarl000

// Initialiser of the static-initialiser list: builds the shared objects of both writer back ends
// above and queues their teardown.
void initDataWriterRefFlyweights();
