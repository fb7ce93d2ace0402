/*
 * Carries out the text reads of reader handles over two back ends; the integer reads come from the
 * base class. Each back end has one native string kind, read directly through callOnBranch. The
 * other kind is read by calling the native overload with a local string and copying the result
 * across. Both shared objects must be built by the initialiser before a handle asks for them.
 */
#include "qxquarl/serialization/tDataReaderRefFlyweight.h"

#include "yqMain/tModuleObject.h"

namespace nQXVEXOR100::nQXQuarl000 {
namespace {

using tArrayFlyweight = tDataReaderRefFlyweight<tArrayDataReader>;
using tBrokerFlyweight = tDataReaderRefFlyweight<nQXVUX100::iDataReader>;
using nInternal::callOnBranch;

// Empty until build() runs. A handle constructed earlier would keep a null operations pointer,
// since it does not ask again.
tModuleObject<tArrayFlyweight> gArrayFlyweight;
tModuleObject<tBrokerFlyweight> gBrokerFlyweight;

// A text read into the other string kind; a copy that cannot be allocated reports -50352.
template <typename tFrom, typename tTo> void copyText(const tFrom& from, tTo& to, const tStatusRef& status) {
    // The qualifier is needed: unqualified, the call would find only this three-argument template.
    if (!nInternal::copyText(from, to)) nInternal::reportStringFailure(status);
}

}  // namespace

// ---- Over the byte-array reader -----------------------------------------------------------------

const tArrayFlyweight* tArrayFlyweight::getShared() { return gArrayFlyweight.get(); }

void tArrayFlyweight::readString(void* target, nQXADUB000::tString& value, tStatusRef status) const {
    callOnBranch(target, &tArrayDataReader::readString, value, status);
}
void tArrayFlyweight::readWideString(void* target, nQXADUB000::tWString& value, tStatusRef status) const {
    callOnBranch(target, &tArrayDataReader::readWideString, value, status);
}
void tArrayFlyweight::readString(void* target, nQXVUX100::tStandardString<char>& value, tStatusRef status) const {
    nQXADUB000::tString text;
    readString(target, text, status);
    // The copy is made without looking at the status, so after a failed read the caller's string
    // takes whatever text holds then.
    copyText(text, value, status);
}
void tArrayFlyweight::readWideString(void* target, nQXVUX100::tStandardString<wchar_t>& value,
                                     tStatusRef status) const {
    nQXADUB000::tWString text;
    readWideString(target, text, status);
    copyText(text, value, status);
}

// ---- Over the object broker's reader interface -------------------------------------------------------

const tBrokerFlyweight* tBrokerFlyweight::getShared() { return gBrokerFlyweight.get(); }

// The reverse of the byte-array case: the standard string is native here, so the abstraction-layer
// form is the one that takes the detour.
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
void tBrokerFlyweight::readString(void* target, nQXVUX100::tStandardString<char>& value, tStatusRef status) const {
    // The interface returns its text instead of filling a reference, so the caller's string is
    // assigned whether or not the read succeeded.
    value = callOnBranch(target, &nQXVUX100::iDataReader::readString, status);
}
void tBrokerFlyweight::readWideString(void* target, nQXVUX100::tStandardString<wchar_t>& value,
                                      tStatusRef status) const {
    value = callOnBranch(target, &nQXVUX100::iDataReader::readWideString, status);
}

}  // namespace nQXVEXOR100::nQXQuarl000

// Stands outside the namespaces yet can name the objects, because their unnamed namespace is in
// this same source file.
void initDataReaderRefFlyweights() {
    nQXVEXOR100::nQXQuarl000::gArrayFlyweight.build();
    nQXVEXOR100::nQXQuarl000::gBrokerFlyweight.build();
}
