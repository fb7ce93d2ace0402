/*
 * Turns a line mask into a resource identifier, made of the device, the immediate-digital
 * primitive name and the masked sub-identifier, and has the resource manager reserve or release
 * it. Both calls build the identifier afresh, so equal masks are what ties a release to its
 * reservation.
 */
#include "source/qxkavr/kdx3/dio/tKDX3FrontConnectorDigReserver.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tStatusRef.h"

#include <qx/ven/iResourceManager.h>
#include <qx/wof/resourceNames.h>
#include <qx/wof/tPRAXMaskedIdentifier.h>

namespace nQXVEXOR100 {

namespace {
constexpr std::uint32_t kMaskedKind = 1;
}  // namespace

// Being noexcept, a null result makes the new expression skip the constructor and yield null, so
// the caller has to check the pointer.
void* tKDX3FrontConnectorDigReserver::operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept {
    if (status.isFatal()) return nullptr;
    std::int32_t code = 0;
    void* memory = _memNewUsingCRT(size, 0, &code);
    if (memory == nullptr)
        nQXQuarl000::tStatusRef(status).merge(code < 0 ? code : nQXQuarl000::nStatusCode::kOutOfMemory);
    return memory;
}

tKDX3FrontConnectorDigReserver::tKDX3FrontConnectorDigReserver(const nQXVUX100::tGUID& device, nQXHLOG100::tStatus2&)
    : device_(device) {}

void tKDX3FrontConnectorDigReserver::portIdentifier(std::uint32_t mask, nQXVEN100::tGeneralIdentifier& identifier,
                                                    nQXHLOG100::tStatus2& status) const {
    const nQXWOF100::tPRAXMaskedIdentifier lines(mask, kMaskedKind);
    std::int32_t code = 0;
    identifier = nQXVEN100::tGeneralIdentifier(device_, nQXWOF100::kImmedDigPrimName, 0, code);
    // Failure can show in the code or only in the identifier's flag; the flag alone is reported as
    // out of memory.
    if (code < 0 || identifier.hasAllocationFailed()) {
        nQXQuarl000::tStatusRef(status).merge(code < 0 ? code : nQXQuarl000::nStatusCode::kOutOfMemory);
        return;
    }
    nQXVEN100::attachSubIdentifier(identifier, lines, status);
}

void tKDX3FrontConnectorDigReserver::reserveLines(std::uint32_t lineMask, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    nQXVEN100::tGeneralIdentifier identifier;
    // A mask of 0x5 makes one identifier and one reservation, not one for each set bit.
    portIdentifier(lineMask, identifier, status);
    nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(status);
    if (manager == nullptr || status.isFatal()) return;
    // The pool is not kept: the reservation only marks the lines as taken.
    manager->reserve(identifier, nullptr, status);
}

// Does nothing on a status that is already fatal, so a cleanup after an error needs a fresh one.
void tKDX3FrontConnectorDigReserver::releaseLines(std::uint32_t lineMask, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    nQXVEN100::tGeneralIdentifier identifier;
    portIdentifier(lineMask, identifier, status);
    nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(status);
    if (manager == nullptr || status.isFatal()) return;
    manager->release(identifier, nullptr, status);
}

}  // namespace nQXVEXOR100
