/*
 * Builds and tears down a Solvander device around one question: whether the board FPGA came up.
 * The bus answers it through the shared flag during build(), which then either stops after
 * calibration or goes on to interrupts, PLL, analog input and the rest. Interrupt handling and the
 * FPGA self test read the same flag later, so they match what was built.
 */
#include "source/qxkavp/kdx3/tDrevokSolvanderDevice.h"

#include "source/qxkavp/kdx3/tSolvanderAnalogTriggerPrimitive.h"

namespace nQXVEXOP100 {

namespace {

using namespace nQXQuarl000::nStatusCode;

}  // namespace

tDrevokSolvanderDevice::tDrevokSolvanderDevice(std::uint32_t deviceNumber, const nQXVUX100::tGUID& identityOfDevice,
                                               nQXVEXOR100::tDeviceInfoBlock* deviceInfoBlock,
                                               std::uint32_t* fpgaAbsentFlag, tStatus2& status)
    : tDrevokBoardDevice(deviceNumber, identityOfDevice, deviceInfoBlock, status), fpgaAbsent(fpgaAbsentFlag) {}

tDrevokSolvanderDevice::~tDrevokSolvanderDevice() {
    releasePrimitives();
    // This family registers no post-flush strategy; the PLL is left without one all the same.
    if (pll != nullptr) {
        // The teardown has no caller to report to, so this status is dropped.
        tStatus2 scratch;
        pll->setPostFlushStrategy(nullptr, scratch);
    }
    releaseAnalogInputAndBelow();
}

void tDrevokSolvanderDevice::build(tStatus2& status) {
    if (status.isFatal()) return;
    pushKDX3Descriptor(status);
    buildBus(status, fpgaAbsent);
    // Calibration comes before the flag test so that a board without its FPGA still gets it.
    buildCalibration(status, bus, simulated());
    // The flag is meaningful only from here on, after the bus constructor has had its chance to
    // write it.
    if (status.isFatal() || isFpgaAbsent()) return;
    readBridgeSizes(status, kSecondBridgeSize);
    // The endpoint programming is handed in as a callback and uses the endpoint map, so the bus
    // must already hold its FPGA part.
    buildInterrupts(status, [this](tStatus2& s) { programFpgaEndpoint(s); });
    setUpPLL(status);
    // The analog input gets the same 0x18 (24) that programFpgaEndpoint writes as the MSI base
    // address; the two must agree for the pushed status to be found where it lands.
    buildAnalogInput(status, true, bus, aiDispatcher, interruptProxy, kFpgaStatusOffset, pll, simulated());
    buildAnalogOutput(status);
    buildDigital(status);
    buildAnalogTrigger<tSolvanderAnalogTriggerPrimitive>(status, catalog, bus);
    enableUserModeAddresses(status);
}

void tDrevokSolvanderDevice::programFpgaEndpoint(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tKdxEndpointRegMap* const endpoint = bus->endpointMap;
    if (endpoint == nullptr) {
        report(status, kMissingObject, kFpgaMissingLine);
        return;
    }
    // The address is written before MSI is enabled, so the endpoint cannot send a message to an
    // address left from before.
    endpoint->MSI_BaseAddressReg.setField(endpoint->MSI_BaseAddressReg.kMSI_BaseAddressField, kFpgaStatusOffset,
                                          &status);
    endpoint->MSI_BaseAddressReg.flush(&status, false);
    endpoint->MSI_ControlStatusReg.setField(endpoint->MSI_ControlStatusReg.kMSI_EnableField, 1, &status);
    endpoint->MSI_ControlStatusReg.flush(&status, true);
    if (status.isFatal()) return;
    endpoint->accessor->flush();
}

void tDrevokSolvanderDevice::attachInterrupts(tStatus2& status) {
    // With the FPGA absent, build() returned before buildInterrupts, so there is nothing to
    // attach.
    if (isFpgaAbsent()) return;
    tDrevokBoardDevice::attachInterrupts(status);
}

void tDrevokSolvanderDevice::detachInterrupts(tStatus2& status) {
    if (isFpgaAbsent()) return;
    tDrevokBoardDevice::detachInterrupts(status);
}

// The absent flag is not consulted: this register belongs to the board services reached through
// the KDX3 bus, not to the FPGA.
void tDrevokSolvanderDevice::testBoardScratchRegister(tStatus2& status) {
    if (status.isFatal()) return;
    if (bus == nullptr) {
        report(status, kMissingObject, kFpgaMissingLine);
        return;
    }
    nQXKDX3100::tBrdServices* const brdServices = kdx3Bus()->getBrdServices(0, status);
    if (status.isFatal()) return;
    _validateScratchRegister(brdServices->ScratchPadRegister, status);
}

void tDrevokSolvanderDevice::testFpgaScratchRegister(tStatus2& status) {
    // The absent test must precede the map test, because an absent FPGA leaves fpgaMap null and
    // would otherwise be reported as a missing object.
    if (status.isFatal() || isFpgaAbsent()) return;
    if (bus == nullptr || bus->fpgaMap == nullptr) {
        report(status, kMissingObject, kFpgaMissingLine);
        return;
    }
    _validateScratchRegister(bus->fpgaMap->QxCommonRegMap.ScratchReg, status);
}

}  // namespace nQXVEXOP100
