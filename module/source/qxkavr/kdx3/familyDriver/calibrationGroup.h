// The family driver's calibration group, built and registered only for a row with calibration
// storage: the storage and the calibration PWM.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

namespace nQXVEXOR100 {

// Both pools are built even when the device has no calibration subsystem; they then hold null
// primitives. Whether they are offered is decided later, in registerCalibrationPools.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::createCalibrationPools(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    auto* const cal = device_->calSubsystem;
    eepromPool_ =
        make<tEEPROMResourcePool<nQXVEXOP100::tEEPROM*>>(status, cal != nullptr ? cal->getEEPROM() : nullptr);
    calPWMPool_ = make<tSingularResourcePool<nQXVEXOP100::iReferenceVoltagePrimitive*>>(
        status, cal != nullptr ? cal->getCalibrationPWM() : nullptr);
}

template <class tTraits> void tDrevokFamilyDriver<tTraits>::registerCalibrationPools(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    nQXVEN100::tGeneralIdentifier identifier = identifierFor(nDriverResourceNames::kEEPROM, status);
    // A row without calibration storage ends here with nothing entered, and that is not an error.
    if (!hasCalibrationStorage()) return;
    enter(identifier, nDriverResourceNames::kEEPROM, 0, eepromPool_, status);
    enter(identifier, nDriverResourceNames::kCalibrationPWM, 0, calPWMPool_, status);
}

// Reverse order of creation. Only pools are destroyed, no window or stream, so no status is
// needed.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::destroyCalibrationPools() {
    destroy(calPWMPool_);
    destroy(eepromPool_);
}

}  // namespace nQXVEXOR100
