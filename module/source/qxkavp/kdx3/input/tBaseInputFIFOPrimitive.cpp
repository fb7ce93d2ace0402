/*
 * Supplies the default behaviour of an input FIFO: the empty steps leave the status as it came, so
 * a life cycle that passes through them goes on unchanged, while refuse turns a call into an
 * error.
 */
#include "source/qxkavp/kdx3/input/tBaseInputFIFOPrimitive.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

void tBaseInputFIFOPrimitive::clear(tStatus2&) {}
void tBaseInputFIFOPrimitive::setDataFormat(const tDataFormat*, tStatus2&) {}
void tBaseInputFIFOPrimitive::commit(tStatus2&) {}
void tBaseInputFIFOPrimitive::uncommit(tStatus2&) {}
void tBaseInputFIFOPrimitive::setOverflowHandler(iInputOverflowHandler*, tStatus2&) {}
void tBaseInputFIFOPrimitive::clearOverflowHandler(tStatus2&) {}
void tBaseInputFIFOPrimitive::setGenericErrorHandler(iGenericErrorHandler*, tStatus2&) {}
void tBaseInputFIFOPrimitive::clearGenericErrorHandler(tStatus2&) {}

std::uint32_t tBaseInputFIFOPrimitive::refuse(const nQXQuarl000::tReportSource& file, std::uint32_t line,
                                              tStatus2& status) {
    // An earlier error is kept; the 0 comes back either way, so a derived read can return this
    // call's result directly.
    if (!status.isFatal()) file.report(status, nQXQuarl000::nStatusCode::kActionNotSupported, line);
    return 0;
}

}  // namespace nQXVEXOP100
