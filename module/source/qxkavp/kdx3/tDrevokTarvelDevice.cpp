/*
 * Brings up a Tarvel device in two stages: initialize() creates the bus and waits for the board
 * FPGA, then build() adds the subsystems. Here the device itself, not the bus, owns the FPGA's
 * accessors and maps. The wait's outcome is copied into fpgaTimedOut, and when that is nonzero the
 * FPGA part, the status-push memory and the analog output are left out while the other build steps
 * still run.
 */
#include "source/qxkavp/kdx3/tDrevokTarvelDevice.h"

#include "source/qxkavp/kdx3/waitForBoardFpga.h"

namespace nQXVEXOP100 {

namespace {

using namespace nQXQuarl000::nStatusCode;

constexpr std::uint32_t kNoCatalogRowLine = 96;
constexpr std::uint32_t kBusKindLine = 99;
// The status-push groups the AO banks use.
constexpr std::uint32_t kBankGroups = 2;

}  // namespace

tDrevokTarvelDevice::tDrevokTarvelDevice(std::uint32_t deviceNumber, const nQXVUX100::tGUID& identityOfDevice,
                                         nQXVEXOR100::tDeviceInfoBlock* deviceInfoBlock, tStatus2& status)
    : tDrevokBoardDevice(deviceNumber, identityOfDevice, deviceInfoBlock, status), streamCircuitAccessor(nullptr),
      streamCircuitMap(nullptr), fpgaAccessor(nullptr), tarvelMap(nullptr), statusPushMemory(nullptr),
      endpointMap(nullptr), pageList(), fpgaWindowOffset(kFpgaWindowOffset),
      streamCircuitOffset(kStreamCircuitOffset), fpgaTimedOut(0) {}

// Users go before what they use: the primitives, which include the analog output, before the
// status-push memory, that manager before the page list attached to it, and the FPGA maps before
// the bus whose BAR they address.
tDrevokTarvelDevice::~tDrevokTarvelDevice() {
    releasePrimitives();
    destroy(statusPushMemory);
    tStatus2 scratch;
    pageList.destroy(scratch);
    releaseAnalogInputToInterrupts();
    releaseFpgaPart();
    releaseBus();
}

void tDrevokTarvelDevice::initialize(std::uint32_t* fpgaAbsent, tStatus2& status) {
    if (status.isFatal()) return;
    if (catalog == nullptr || fpgaAbsent == nullptr) {
        report(status, kMissingObject, kNoCatalogRowLine);
        return;
    }
    if (!isSupported(catalog->busKind())) report(status, kInvalidArgument, kBusKindLine);
    pushKDX3Descriptor(status);
    buildBus(status);
    // The wait reads the BAR through the bus, so a failed bus must end the initialization here.
    if (status.isFatal()) return;
    if (simulated() == 0) waitForFpga(fpgaAbsent, status);
    // Later steps read this copy and not the caller's flag. On a simulated device no wait has run,
    // so it takes the value the caller passed in.
    fpgaTimedOut = *fpgaAbsent;
    build(status);
}

void tDrevokTarvelDevice::waitForFpga(std::uint32_t* fpgaAbsent, tStatus2& status) {
    if (status.isFatal() || fpgaAbsent == nullptr || bus == nullptr) return;
    *fpgaAbsent = waitForBoardFpga(bar(), status) ? 0 : 1;
}

// Relies on initialize() for the bus and the descriptor; it creates neither.
void tDrevokTarvelDevice::build(tStatus2& status) {
    if (status.isFatal()) return;
    buildFpgaPart(status);
    readBridgeSizes(status);
    buildInterrupts(status);
    if (status.isFatal()) return;
    // Takes any error from fetching the board services, so that such an error does not end up in
    // the build's own status.
    tStatus2 missing;
    buildCalibration(status, bus->getConfigPortHelper(), bus->getBrdServices(0, missing), deviceInfo);
    setUpPLL(status);
    buildAnalogInput(status, false, bus, firstBridgeSize, secondBridgeSize, aiDispatcher, pll);
    createStatusPushMemory(status);
    // The map, the push memory and the endpoint passed here exist only when the FPGA came up in
    // time.
    if (fpgaTimedOut == 0) buildAnalogOutput(status, tarvelMap, statusPushMemory, endpointMap);
    buildDigital(status);
    enableUserModeAddresses(status);
}

void tDrevokTarvelDevice::buildFpgaPart(tStatus2& status) {
    using nQXKDX3100::tDrevokKDX3BusAccessor;
    if (status.isFatal() || fpgaTimedOut != 0) return;
    char* const fpga = static_cast<char*>(bar()) + fpgaWindowOffset;
    fpgaAccessor = make<tDrevokKDX3BusAccessor>(4, status, fpga, kFpgaWindow, kFpgaFlush, &status);
    dropFailed(fpgaAccessor, status);
    tarvelMap = make<nQXVEXORLP100::tTarvel>(4, status, fpgaAccessor, &status);
    dropFailed(tarvelMap, status);
    endpointMap = make<nQXKDX3100::tKdxEndpointRegMap>(4, status, fpgaAccessor, &status);
    dropFailed(endpointMap, status);
    // The stream-circuit offset counts from the start of the FPGA window, not from the start of
    // the BAR. It gets its own accessor, with its own window and flush register.
    streamCircuitAccessor = make<tDrevokKDX3BusAccessor>(4, status, fpga + streamCircuitOffset, kStreamCircuitWindow,
                                                         kStreamCircuitFlush, &status);
    dropFailed(streamCircuitAccessor, status);
    streamCircuitMap = make<nQXKDX3100::tStreamCircuitRegMap>(4, status, streamCircuitAccessor, &status);
    dropFailed(streamCircuitMap, status);
}

// Two maps, endpointMap and tarvelMap, share fpgaAccessor, so both must be gone before it is
// deleted.
void tDrevokTarvelDevice::releaseFpgaPart() {
    destroy(endpointMap);
    destroy(tarvelMap);
    destroy(fpgaAccessor);
    destroy(streamCircuitMap);
    destroy(streamCircuitAccessor);
}

void tDrevokTarvelDevice::createStatusPushMemory(tStatus2& status) {
    if (status.isFatal() || fpgaTimedOut != 0) return;
    statusPushMemory = make<nQXKDX3100::tStatusPushMemoryManager>(4, status, simulated() != 0, endpointMap, status);
    if (status.isFatal()) return;
    // The manager works out how many bytes it needs, so it has to exist before the pages are
    // allocated, and it can be attached only once they are.
    pageList.allocate(statusPushMemory->getTotalBytes(), false, status, 0);
    if (status.isFatal()) return;
    statusPushMemory->attach(&pageList, status);
    // Runs for groups 0 and 1, after the attach has given the manager its pages.
    for (std::uint32_t group = 0; group < kBankGroups; ++group) statusPushMemory->fillGroup(group, 0, status);
}

// Follows the bus pointer without a test, so callers must have a built bus; waitForFpga checks for
// one first.
void* tDrevokTarvelDevice::bar() const { return bus->getBridgeWindow()->base; }

}  // namespace nQXVEXOP100
