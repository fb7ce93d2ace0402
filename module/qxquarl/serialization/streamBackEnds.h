// The back ends a stream handle can forward to, and the status names the stream code shares.
#pragma once

#include "qxadub/protons/containers/tBasicString.h"
#include "qxadub/protons/serialization/tArrayReader.h"
#include "qxadub/protons/serialization/tDataReader.h"
#include "qxadub/protons/serialization/tDataWriter.h"
#include "qxadub/protons/serialization/tGrowableArrayWriter.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatusBranch.h"
#include "qxquarl/status/tStatusRef.h"

#include <qx/vux/dataReaderWriter.h>

#include <type_traits>

namespace nQXVEXOR100::nQXQuarl000 {

// The status library lives in the outer nQXQuarl000; its names stay reachable from here, also as
// nQXQuarl000::... from code anywhere inside nQXVEXOR100.
using namespace ::nQXQuarl000;

using tALStatus = nQXADUBS100::tStatus;
// The abstraction layer's byte-array reader and growable byte-array writer.
using tArrayDataReader = nQXADUB000::tDataReader<nQXADUB000::tArrayReader<unsigned char>>;
using tArrayDataWriter = nQXADUB000::tDataWriter<nQXADUB000::tGrowableArrayWriter<unsigned char>>;

namespace nInternal {
using namespace ::nQXQuarl000::nInternal;

// Calls a back end's operation on a scoped local status of the kind the operation takes: it starts
// with the handle's code and is merged back into the handle's status afterwards.
template <typename tBackEnd, typename tResult, typename tStatusKind>
tResult callOnBranch(void* target, tResult (tBackEnd::*operation)(tStatusKind&), tStatusRef status) {
    tStatusBranch<tStatusKind> branch(status);
    return (static_cast<tBackEnd*>(target)->*operation)(branch.getStatus());
}
template <typename tBackEnd, typename tValue, typename tStatusKind>
void callOnBranch(void* target, void (tBackEnd::*operation)(tValue, tStatusKind&), std::type_identity_t<tValue> value,
                  tStatusRef status) {
    tStatusBranch<tStatusKind> branch(status);
    (static_cast<tBackEnd*>(target)->*operation)(value, branch.getStatus());
}

// Copies between the abstraction layer's strings and the standard ones; false when the target
// could not be allocated or the source is a string whose own allocation failed.
template <typename tChar>
bool copyText(const nQXADUB000::tBasicString<tChar>& from, nQXVUX100::tStandardString<tChar>& to) {
    return to.assign(from.c_str(), from.length()) && !from.allocationFailed();
}
template <typename tChar>
bool copyText(const nQXVUX100::tStandardString<tChar>& from, nQXADUB000::tBasicString<tChar>& to) {
    to.assign(from.c_str(), from.c_str() + from.size());
    return to.capacity() >= from.size() && !from.hasAllocationFailed();
}

// A standard string could not be had: -50352, as the status library's container check reports it.
inline void reportStringFailure(const tStatusRef& status) {
    constexpr ::nQXQuarl000::tReportSource kContainerCheck("qxquarl/status/stlCheckStatus");
    kContainerCheck.report(status, ::nQXQuarl000::nStatusCode::kOutOfMemory, 26);
}

}  // namespace nInternal

}  // namespace nQXVEXOR100::nQXQuarl000
