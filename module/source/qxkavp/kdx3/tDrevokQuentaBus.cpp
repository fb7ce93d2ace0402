/*
 * Brings up a Quenta board's access path in three dependent layers: the board bus, the register
 * accessor on its configuration port, and the register map over that accessor. One status runs
 * through construction, and an error in the bus or the accessor stops the layers above it.
 * Teardown goes the opposite way.
 */
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"

#include "qxkdx3/platformObject.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tDrevokQuentaBus");
// Allocation failures of the bus object, the FPGA accessor and the Quenta map.
constexpr std::uint32_t kBusLine = 38;
constexpr std::uint32_t kAccessorLine = 61;
constexpr std::uint32_t kMapLine = 72;

}  // namespace

// Being noexcept, a null result makes the new expression skip the constructor and yield null.
void* tDrevokQuentaBus::operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept {
    return allocateOrReport(size, 4, status, kSource, kBusLine);
}

void tDrevokQuentaBus::operator delete(void* memory) noexcept { _memDelete(memory); }

tDrevokQuentaBus::tDrevokQuentaBus(std::uint32_t simulated, iDeviceNode* node,
                                   nQXKDX3100::tDrevokKDX3Bus::tLayouts* layouts, const nQXVUX100::tGUID& deviceGUID,
                                   nQXHLOG100::tStatus2& status)
    : bus(simulated, node, layouts, deviceGUID, status), fpgaAccessor(nullptr), quenta(nullptr) {
    // Both pointers are still null here, so the destructor has no map to reset after a failed bus.
    if (status.isFatal()) return;
    fpgaAccessor = nQXKDX3100::makePlatformObject<nQXVEXORLP100::tQuentaFPGARegisterAccessor>(
        status, kSource, kAccessorLine, bus.getConfigPortHelper(), simulated, &status);
    if (status.isFatal()) {
        // The accessor gave back what it took of the port already; only its memory is left.
        nQXKDX3100::destroyPlatformObject(fpgaAccessor);
        return;
    }
    quenta = nQXKDX3100::makePlatformObject<nQXVEXORLP100::tQuenta>(status, kSource, kMapLine, fpgaAccessor, &status);
}

tDrevokQuentaBus::~tDrevokQuentaBus() {
    // The map goes first because it was built over the accessor; it is null when construction
    // stopped early.
    if (quenta != nullptr) {
        quenta->reset(nullptr);
        nQXKDX3100::destroyPlatformObject(quenta);
    }
    nQXKDX3100::destroyPlatformObject(fpgaAccessor);
}

}  // namespace nQXVEXOP100
