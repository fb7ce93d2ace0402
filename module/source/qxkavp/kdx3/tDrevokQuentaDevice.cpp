/*
 * Forwards the Quenta device's construction to the family template, whose build() creates the
 * subsystems and whose destructor releases them in its own order.
 */
#include "source/qxkavp/kdx3/tDrevokQuentaDevice.h"

namespace nQXVEXOP100 {

tDrevokQuentaDevice::tDrevokQuentaDevice(std::uint32_t deviceNumber, const nQXVUX100::tGUID& identityOfDevice,
                                         nQXVEXOR100::tDeviceInfoBlock* deviceInfoBlock, tStatus2& status)
    : tDrevokQuentaFamilyDevice(deviceNumber, identityOfDevice, deviceInfoBlock, status) {}

tDrevokQuentaDevice::~tDrevokQuentaDevice() = default;

}  // namespace nQXVEXOP100
