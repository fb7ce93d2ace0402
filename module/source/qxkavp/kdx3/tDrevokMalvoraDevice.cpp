/*
 * Passes construction straight to the shared family template and leaves teardown to it, so the
 * Malvora device gets its subsystems only when build() runs.
 */
#include "source/qxkavp/kdx3/tDrevokMalvoraDevice.h"

namespace nQXVEXOP100 {

tDrevokMalvoraDevice::tDrevokMalvoraDevice(std::uint32_t deviceNumber, const nQXVUX100::tGUID& identityOfDevice,
                                           nQXVEXOR100::tDeviceInfoBlock* deviceInfoBlock, tStatus2& status)
    : tDrevokQuentaFamilyDevice(deviceNumber, identityOfDevice, deviceInfoBlock, status) {}

tDrevokMalvoraDevice::~tDrevokMalvoraDevice() = default;

}  // namespace nQXVEXOP100
