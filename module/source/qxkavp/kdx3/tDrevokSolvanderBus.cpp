/*
 * Opens a Solvander board's BAR and, once the board FPGA is ready, lays three pairs of accessor
 * and register map over it. The constructor settles the FPGA-absent flag first, and buildFpgaPart
 * runs only on a clean status with that flag at 0. Each map depends on its own accessor, which
 * fixes the order of both construction and deletion. When the FPGA is absent the six pointers stay
 * null.
 */
#include "source/qxkavp/kdx3/tDrevokSolvanderBus.h"

#include "qxkdx3/platformObject.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"
#include "source/qxkavp/kdx3/waitForBoardFpga.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {
namespace {

using nQXHLOG100::tStatus2;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/tDrevokSolvanderBus");
constexpr std::uint32_t kBusLine = 41;
constexpr std::uint32_t kNoFlagLine = 66;
// Allocation failures of the FPGA part's objects.
constexpr std::uint32_t kObjectLine = 97;

// All objects of the FPGA part share one report position, so an allocation failure does not tell
// which of them was being made.
template <typename T, typename... tArgs> T* make(tStatus2& status, tArgs&&... args) {
    return nQXKDX3100::makePlatformObject<T>(status, kSource, kObjectLine, std::forward<tArgs>(args)...);
}

// A constructor that reported an error leaves an object that is deleted again.
template <typename T> bool keepUnlessFailed(T*& object, tStatus2& status) {
    // The decision rests on the status alone, not on the pointer, so it must be called right after
    // the object is made, before another step can report an error.
    if (!status.isFatal()) return true;
    nQXKDX3100::destroyPlatformObject(object);
    return false;
}

// The cast to char makes the offset count bytes: 0x44000 for the stream circuit lies 0x4000 bytes
// into the FPGA window that starts at 0x40000.
void* at(void* base, std::uint32_t offset) { return static_cast<char*>(base) + offset; }

}  // namespace

void* tDrevokSolvanderBus::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocateOrReport(size, 4, status, kSource, kBusLine);
}

void tDrevokSolvanderBus::operator delete(void* memory) noexcept { _memDelete(memory); }

tDrevokSolvanderBus::tDrevokSolvanderBus(std::uint32_t simulated, iDeviceNode* node,
                                         nQXKDX3100::tDrevokKDX3Bus::tLayouts* layouts,
                                         const nQXVUX100::tGUID& deviceGUID, std::uint32_t* fpgaAbsent,
                                         tStatus2& status)
    : bus(simulated, node, layouts, deviceGUID, status), fpgaMap(nullptr), fpgaAccessor(nullptr),
      streamCircuitMap(nullptr), streamCircuitAccessor(nullptr), endpointMap(nullptr), endpointAccessor(nullptr),
      fpgaAbsent(fpgaAbsent) {
    if (status.isFatal()) return;
    if (fpgaAbsent == nullptr) {
        kSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, kNoFlagLine);
        return;
    }
    // The wait needs the BAR base, so it can only follow the bus. A ready FPGA gives 0 and one
    // that is not ready gives 1, overwriting whatever the driver had stored.
    if (simulated == 0) {
        const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* window = bus.getBridgeWindow();
        *fpgaAbsent = waitForBoardFpga(window != nullptr ? window->base : nullptr, status) ? 0 : 1;
    }
    // The flag is tested for simulated devices too: there it still holds the driver's value, and a
    // nonzero one leaves out the FPGA part.
    if (status.isFatal() || *fpgaAbsent != 0) return;
    buildFpgaPart(status);
}

void tDrevokSolvanderBus::buildFpgaPart(tStatus2& status) {
    void* const bar = bus.getBridgeWindow()->base;

    // This window runs from 0x40000 to 0x60000, the end of the mapped range, and overlaps the two
    // narrower ones below; those have accessors of their own because their flush registers differ.
    fpgaAccessor =
        make<nQXKDX3100::tDrevokKDX3BusAccessor>(status, at(bar, kFpgaOffset), kFpgaWindow, kFpgaFlush, &status);
    if (!keepUnlessFailed(fpgaAccessor, status)) return;
    fpgaMap = make<nQXVEXORLP100::tSolvanderFpgaRegMap>(status, fpgaAccessor, &status);
    if (!keepUnlessFailed(fpgaMap, status)) return;

    streamCircuitAccessor = make<nQXKDX3100::tDrevokKDX3BusAccessor>(
        status, at(bar, kStreamCircuitOffset), kStreamCircuitWindow, kStreamCircuitFlush, &status);
    if (!keepUnlessFailed(streamCircuitAccessor, status)) return;
    streamCircuitMap = make<nQXKDX3100::tStreamCircuitRegMap>(status, streamCircuitAccessor, &status);
    if (!keepUnlessFailed(streamCircuitMap, status)) return;

    // An endpoint accessor whose construction failed stays in its member and goes with the bus.
    endpointAccessor = make<nQXKDX3100::tDrevokKDX3BusAccessor>(status, at(bar, kEndpointOffset), kEndpointWindow,
                                                                kEndpointFlush, &status);
    if (status.isFatal()) return;
    endpointMap = make<nQXKDX3100::tKdxEndpointRegMap>(status, endpointAccessor, &status);
    // The result is not needed, as this is the last step; the caller learns of a failure from the
    // status.
    keepUnlessFailed(endpointMap, status);
}

// Each map is deleted before the accessor it was built over.
tDrevokSolvanderBus::~tDrevokSolvanderBus() {
    nQXKDX3100::destroyPlatformObject(endpointMap);
    nQXKDX3100::destroyPlatformObject(endpointAccessor);
    nQXKDX3100::destroyPlatformObject(fpgaMap);
    nQXKDX3100::destroyPlatformObject(fpgaAccessor);
    nQXKDX3100::destroyPlatformObject(streamCircuitMap);
    nQXKDX3100::destroyPlatformObject(streamCircuitAccessor);
}

}  // namespace nQXVEXOP100
