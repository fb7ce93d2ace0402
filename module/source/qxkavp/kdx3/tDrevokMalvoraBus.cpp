/*
 * Adds one map, malvora, to the Quenta bus: it is built over fpgaAccessor after the base
 * constructor succeeds, and released before the base is torn down.
 */
#include "source/qxkavp/kdx3/tDrevokMalvoraBus.h"

#include "qxkdx3/platformObject.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tDrevokMalvoraBus");
// Allocation failure of the Malvora map.
constexpr std::uint32_t kMapLine = 29;

}  // namespace

tDrevokMalvoraBus::tDrevokMalvoraBus(std::uint32_t simulated, iDeviceNode* node,
                                     nQXKDX3100::tDrevokKDX3Bus::tLayouts* layouts,
                                     const nQXVUX100::tGUID& deviceGUID, nQXHLOG100::tStatus2& status)
    : tDrevokQuentaBus(simulated, node, layouts, deviceGUID, status), malvora(nullptr) {
    // A base failure arrives through status, so the object still exists; malvora stays null and
    // the destructor skips its release.
    if (status.isFatal()) return;
    malvora =
        nQXKDX3100::makePlatformObject<nQXVEXORLP100::tMalvora>(status, kSource, kMapLine, fpgaAccessor, &status);
}

tDrevokMalvoraBus::~tDrevokMalvoraBus() {
    // This body runs before the base destructor, so the base's members still exist while the map
    // goes.
    if (malvora == nullptr) return;
    malvora->reset(nullptr);
    nQXKDX3100::destroyPlatformObject(malvora);
}

}  // namespace nQXVEXOP100
