/*
 * Puts a plain-bus board together by calling the shared board device's steps in a fixed order and
 * takes it apart again. The bus comes first, since the calibration, analog-input and trigger steps
 * are handed pointers taken from it.
 */
#include "source/qxkavp/kdx3/tDrevokZenkDevice.h"

#include "source/qxkavp/kdx3/tZenkAnalogTriggerPrimitive.h"

namespace nQXVEXOP100 {

tDrevokZenkDevice::tDrevokZenkDevice(std::uint32_t deviceNumber, const nQXVUX100::tGUID& identityOfDevice,
                                     nQXVEXOR100::tDeviceInfoBlock* deviceInfoBlock, tStatus2& status)
    : tDrevokBoardDevice(deviceNumber, identityOfDevice, deviceInfoBlock, status) {}

tDrevokZenkDevice::~tDrevokZenkDevice() {
    releasePrimitives();
    releaseAnalogInputAndBelow();
}

void tDrevokZenkDevice::build(tStatus2& status) {
    if (status.isFatal()) return;
    pushKDX3Descriptor(status);
    buildBus(status);
    readBridgeSizes(status);
    buildInterrupts(status);
    // The calibration step goes straight through kdx3Bus(), so a failure up to here has to end the
    // build first.
    if (status.isFatal()) return;
    // Receives whatever the board-services lookup reports; the build's own status does not see it.
    tStatus2 missing;
    buildCalibration(status, kdx3Bus()->getConfigPortHelper(), kdx3Bus()->getBrdServices(0, missing), deviceInfo);
    setUpPLL(status);
    buildAnalogInput(status, false, kdx3Bus(), firstBridgeSize, secondBridgeSize, aiDispatcher, pll);
    buildAnalogOutput(status);
    buildDigital(status);
    // The Zenk trigger takes the analog-trigger entry of the AI record (the step needs both).
    const nQXVEXORLP100::tAnalogTriggerCaps* const trigger =
        catalog->analogInput != nullptr ? catalog->analogInput->analogTrigger : nullptr;
    // A row without analog input passes a null trigger record here.
    buildAnalogTrigger<tZenkAnalogTriggerPrimitive>(status, trigger, bus);
    enableUserModeAddresses(status);
}

}  // namespace nQXVEXOP100
