/*
 * Carries out the text writes of writer handles over two back ends; the integer writes come from
 * the base class. Each write runs on a local status branch that is merged into the handle's
 * status. The byte-array writer takes abstraction-layer strings and narrow character ranges, so
 * only wide standard strings are copied first. The broker interface takes standard strings, so
 * both abstraction-layer kinds are converted. The initialiser must build the shared objects before
 * a handle asks for them.
 */
#include "qxquarl/serialization/tDataWriterRefFlyweight.h"

#include "qxquarl/status/statusCodes.h"
#include "yqMain/tModuleObject.h"

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXVEXOR100::nQXQuarl000 {
namespace {

using tArrayFlyweight = tDataWriterRefFlyweight<tArrayDataWriter>;
using tBrokerFlyweight = tDataWriterRefFlyweight<nQXVUX100::iDataWriter>;
using nInternal::callOnBranch;

// The reader source file uses the same two names; the unnamed namespace keeps the objects apart.
tModuleObject<tArrayFlyweight> gArrayFlyweight;
tModuleObject<tBrokerFlyweight> gBrokerFlyweight;

// The cast is valid because a handle pairs these operations only with a tArrayDataWriter.
tArrayDataWriter& arrayWriter(void* target) { return *static_cast<tArrayDataWriter*>(target); }

// The wide standard string is written from an abstraction-layer copy.
void reportWideCopyFailure(tALStatus& status) {
    constexpr ::nQXQuarl000::tReportSource kSource("qxadub/protons/containers/tBasicString");
    kSource.report(status, nStatusCode::kALResourceFailure, 1643);
}

// Converts to the standard string the interface takes and writes that; -50352 when it cannot be had.
template <typename tChar>
void writeConverted(void* target, const nQXADUB000::tBasicString<tChar>& value,
                    void (nQXVUX100::iDataWriter::*operation)(const nQXVUX100::tStandardString<tChar>&,
                                                              std::int32_t&),
                    tStatusRef status) {
    // Checked before converting, so an earlier fatal error costs no copy and gets no string
    // failure reported on top of it.
    if (status.isFatal()) return;
    nQXVUX100::tStandardString<tChar> text;
    if (!nInternal::copyText(value, text)) {
        nInternal::reportStringFailure(status);
        return;
    }
    // Reached only with a complete copy, so the interface is never handed a partly converted text.
    callOnBranch(target, operation, text, status);
}

}  // namespace

// ---- Over the growable byte-array writer --------------------------------------------------------

const tArrayFlyweight* tArrayFlyweight::getShared() { return gArrayFlyweight.get(); }

// Calls the writer directly instead of through callOnBranch, which passes exactly one value; the
// narrow standard-string form below needs a pointer and a length.
void tArrayFlyweight::writeString(void* target, const nQXADUB000::tString& value, tStatusRef status) const {
    tStatusBranch<tALStatus> branch(status);
    arrayWriter(target).writeString(value, branch.getStatus());
}
void tArrayFlyweight::writeWideString(void* target, const nQXADUB000::tWString& value, tStatusRef status) const {
    tStatusBranch<tALStatus> branch(status);
    arrayWriter(target).writeWideString(value, branch.getStatus());
}
void tArrayFlyweight::writeString(void* target, const nQXVUX100::tStandardString<char>& value,
                                  tStatusRef status) const {
    tStatusBranch<tALStatus> branch(status);
    // Passing the characters with their length avoids an intermediate abstraction-layer string.
    arrayWriter(target).writeString(value.c_str(), value.size(), branch.getStatus());
}
void tArrayFlyweight::writeWideString(void* target, const nQXVUX100::tStandardString<wchar_t>& value,
                                      tStatusRef status) const {
    tStatusBranch<tALStatus> branch(status);
    // The early returns still merge the branch, since it is a scoped object that ends with the
    // function.
    if (branch.getStatus().isFatal()) return;
    nQXADUB000::tWString text;
    // For a value of 5 characters, the copy counts as made when text ends up with a capacity of at
    // least 5 and value itself carries no failed allocation.
    if (!nInternal::copyText(value, text)) {
        // Reported on the branch with the abstraction layer's own code, unlike the broker path,
        // which puts -50352 on the handle's status.
        reportWideCopyFailure(branch.getStatus());
        return;
    }
    arrayWriter(target).writeWideString(text, branch.getStatus());
}

// ---- Over the object broker's writer interface -------------------------------------------------------

const tBrokerFlyweight* tBrokerFlyweight::getShared() { return gBrokerFlyweight.get(); }

void tBrokerFlyweight::writeString(void* target, const nQXADUB000::tString& value, tStatusRef status) const {
    // The parameter type of writeConverted fixes the operation's signature, so the narrow or wide
    // character type must agree between value and operation.
    writeConverted(target, value, &nQXVUX100::iDataWriter::writeString, status);
}
void tBrokerFlyweight::writeWideString(void* target, const nQXADUB000::tWString& value, tStatusRef status) const {
    writeConverted(target, value, &nQXVUX100::iDataWriter::writeWideString, status);
}
void tBrokerFlyweight::writeString(void* target, const nQXVUX100::tStandardString<char>& value,
                                   tStatusRef status) const {
    // The interface takes this string kind itself, so the caller's text is passed on without a
    // copy.
    callOnBranch(target, &nQXVUX100::iDataWriter::writeString, value, status);
}
void tBrokerFlyweight::writeWideString(void* target, const nQXVUX100::tStandardString<wchar_t>& value,
                                       tStatusRef status) const {
    callOnBranch(target, &nQXVUX100::iDataWriter::writeWideString, value, status);
}

}  // namespace nQXVEXOR100::nQXQuarl000

// Must run before a handle over either writer is constructed, because the handle keeps the pointer
// it gets at that moment.
void initDataWriterRefFlyweights() {
    nQXVEXOR100::nQXQuarl000::gArrayFlyweight.build();
    nQXVEXOR100::nQXQuarl000::gBrokerFlyweight.build();
}
