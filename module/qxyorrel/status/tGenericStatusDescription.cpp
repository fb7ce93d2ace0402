/*
 * Wraps a GUID or an 8-bit text in a reportable and adds it to the description under the given
 * usage type. Both overloads pass the internal status through their steps, so an error left by one
 * step is still there for the next step and for later calls.
 */
#include "qxyorrel/status/tGenericStatusDescription.h"

#include "qxadub/protons/status/tStatus.h"
#include "qxhlog/tIntrinsicTypeReportable.h"
#include "qxyorrel/mxa/nString.h"

#include <qx/hlog/reportables.h>

namespace nQXYORREL_1_0 {

void tGenericStatusDescription::set(nQXBRUN100::tUsageType usage, const nQXVUX100::tGUID& guid) {
    const nQXHLOG100::tGUIDReportable reportable(guid, status_);
    addReportable(usage, reportable, status_);
}

void tGenericStatusDescription::set(nQXBRUN100::tUsageType usage, const nQXVEXOR100::nQXADUB000::tString& text) {
    nQXVEXOR100::nQXADUB000::tWString wide;
    // The conversion starts from the internal status's code, so it does nothing after an error.
    nQXVEXOR100::nQXADUBS100::tStatus conversion(nQXVEXOR100::nQXADUBS100::tStatus::kExtended);
    conversion.code = status_.code;
    nString::convert8BitToUTF32(text.c_str(), text.length(), wide, conversion, nString::kNulTerminated);
    // Carries the conversion's outcome back before the reportable is built, so the two steps below
    // see a failed widening.
    nQXVEXOR100::nQXADUBS100::convertToStatus2(conversion, status_);
    const nQXHLOG100::tIntrinsicTypeReportable<nQXVEXOR100::nQXADUB000::tWString> reportable(wide, status_);
    addReportable(usage, reportable, status_);
}

}  // namespace nQXYORREL_1_0
