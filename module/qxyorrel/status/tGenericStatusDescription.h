// The status description a routine builds on the stack to name what a failure concerns (a device by
// its GUID, a line by its name), hands to the store with its code and then destroys. Its own
// failures go to its internal status, never into the caller's.
#pragma once

#include "broker/brokerClass.h"
#include "qxadub/protons/containers/tBasicString.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/brun/tUsageType.h>
#include <qx/vux/tGUID.h>

namespace nQXYORREL_1_0 {

class tGenericStatusDescription : public nQXHLOG100::tStatus2Description {
    QX_BROKER_CLASS(tGenericStatusDescription, nQXHLOG100::tStatus2Description)
    tGenericStatusDescription() = default;

    // Adds the GUID under the usage type.
    void set(nQXBRUN100::tUsageType usage, const nQXVUX100::tGUID& guid);
    // Adds the text, widened from 8-bit text, under the usage type.
    void set(nQXBRUN100::tUsageType usage, const nQXVEXOR100::nQXADUB000::tString& text);

private:
    nQXHLOG100::tStatus2 status_;
};

}  // namespace nQXYORREL_1_0
