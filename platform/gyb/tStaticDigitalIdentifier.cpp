/*
 * Fills a static digital identifier by storing the owner pointer; a fatal status leaves the
 * identifier untouched.
 */
#include <qx/gyb/tStaticDigitalIdentifier.h>

namespace nQXGYB000 {

void initializeStaticDigitalIdentifier(nQXVEN100::iSupervisorOwner* owner, tStaticDigitalIdentifier& identifier,
                                       nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    identifier.owner = owner;
}

}  // namespace nQXGYB000
