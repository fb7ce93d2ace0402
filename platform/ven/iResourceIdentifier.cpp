/*
 * Refuses sub-identifiers by default: attachSubIdentifier forwards to the identifier's own
 * setSubIdentifier, so only a class that overrides it, as tGeneralIdentifier does, can take one.
 */
#include "report.h"

#include <qx/ven/iResourceIdentifier.h>

namespace nQXVEN100 {

void* iResourceIdentifier::___classID = nullptr;

void iResourceIdentifier::setSubIdentifier(const iResourceIdentifier*, nQXHLOG100::tStatus2& status) {
    detail::reportError(status, qxstatus::kInvalidArgument, "ven/iResourceIdentifier", 14);
}

void attachSubIdentifier(iResourceIdentifier& identifier, const iResourceIdentifier& sub,
                         nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    identifier.setSubIdentifier(&sub, status);
}

}  // namespace nQXVEN100
