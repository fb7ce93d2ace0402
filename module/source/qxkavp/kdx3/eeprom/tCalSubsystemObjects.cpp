/*
 * Tears down the calibration objects in reverse build order, since the facade was built over the
 * content map.
 */
#include "source/qxkavp/kdx3/eeprom/tCalSubsystemObjects.h"

#include "source/qxkavp/kdx3/eeprom/calSubsystemSteps.h"

namespace nQXVEXOP100 {

void tCalSubsystemObjects::destroyObjects() {
    nCalSubsystemSteps::destroy(calibrationPWM_);
    nCalSubsystemSteps::destroy(facade_);
    nCalSubsystemSteps::destroy(contentMap_);
}

}  // namespace nQXVEXOP100
