// The steps every family's calibration subsystem takes in the same way once its memory and content
// map exist: the facade over them, and the calibration PWM on the board services. Each step builds
// nothing on an error status, and deletes what it built again when its constructor reported an error.
#pragma once

#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavp/kdx3/tKDX3CalibrationPWMPrimitive.h"

#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100::nCalSubsystemSteps {

// The facade, initialised. A facade whose initialisation failed is kept (the error stays in the
// status): the subsystem's destructor frees it with the rest.
inline tEEPROM* buildFacade(iEEPROMContentMap* contentMap, iBaseEEPROM* memory, nQXHLOG100::tStatus2& status) {
    tEEPROM* facade = new (status) tEEPROM(contentMap, memory, status);
    if (status.isFatal()) {
        delete facade;
        return nullptr;
    }
    facade->initialize(status);
    return facade;
}

// The calibration PWM on the given map; none when the map getter (or anything before) reported an
// error.
inline iReferenceVoltagePrimitive* buildCalibrationPWM(nQXKDX3100::tBrdServices* brdServices,
                                                       const nQXQuarl000::tReportSource& source, std::uint32_t line,
                                                       nQXHLOG100::tStatus2& status) {
    iReferenceVoltagePrimitive* pwm = new (status, source, line) tKDX3CalibrationPWMPrimitive(brdServices, status);
    if (status.isFatal()) {
        delete pwm;
        return nullptr;
    }
    return pwm;
}

// Deletes what the pointer holds and clears it.
template <typename T> void destroy(T*& object) {
    delete object;
    object = nullptr;
}

}  // namespace nQXVEXOP100::nCalSubsystemSteps
