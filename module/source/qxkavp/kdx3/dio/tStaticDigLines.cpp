/*
 * Holds the state and reporting shared by static digital line primitives. The masks stored here
 * and the expiry flag decide which writes writeLines refuses, and the two report methods attach
 * the device's GUID to those refusals.
 */
#include "source/qxkavp/kdx3/dio/tStaticDigLines.h"

#include "qxquarl/status/statusCodes.h"
#include "qxyorrel/status/tGenericStatusDescription.h"

#include <qx/brun/tUsageType.h>
#include <qx/hlog/reportables.h>

namespace nQXVEXOP100 {

tStaticDigLines::tStaticDigLines(const nQXVUX100::tGUID& deviceGUID, tStatus2& status)
    : deviceGUID_(deviceGUID), outputValue_(0), directionAtLastSet_(0), expirySwitched_(0), actionMask_(0),
      driveMask_(0), expired_(0) {
    if (status.isFatal()) return;
    locks_.open(status);
}

void tStaticDigLines::reportWithDevice(const nQXQuarl000::tReportSource& source, tStatus2& status, std::int32_t code,
                                       std::uint32_t line) {
    nQXYORREL_1_0::tGenericStatusDescription description;
    description.set(nQXBRUN100::kUsageDeviceGUID, deviceGUID_);
    source.report(status, code, line, description);
}

void tStaticDigLines::reportSwitchedLine(const nQXQuarl000::tReportSource& source, std::uint32_t line,
                                         tStatus2& status) {
    if (status.isFatal()) return;
    // Building the description uses its own status, so trouble there does not replace the code
    // being reported.
    nQXHLOG100::tStatus2 own;
    nQXHLOG100::tStatus2Description description;
    const nQXHLOG100::tGUIDReportable reportable(deviceGUID_, own);
    description.addReportable(nQXBRUN100::kUsageDeviceGUID, reportable, own);
    nQXHLOG100::tStatus2::_setCode(&status, nQXQuarl000::nStatusCode::kExpirySwitchedLine,
                                   nQXQuarl000::kComponentName, source.getPath(), line, &description);
}

void tStaticDigLines::storeWatchdogLineMasks(std::uint32_t actionMask, std::uint32_t driveMask, tStatus2& status) {
    if (status.isFatal()) return;
    // Both locks are held, so a writer under lock A sees either the old masks or the new ones.
    // With actionMask 0x0C and an expiry recorded, a write of mask 0x04 is refused, while 0x03
    // passes this test.
    if (!locks_.acquireBoth()) return;
    actionMask_ = actionMask;
    driveMask_ = driveMask;
    locks_.releaseBoth();
}

}  // namespace nQXVEXOP100
