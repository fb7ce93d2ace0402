// What a calibration subsystem over one memory keeps besides that memory: the content map, the
// facade and the calibration PWM, with their getters. The family builds them in that order and frees
// them in the reverse one, before its memory.
#pragma once

#include "source/qxkavp/kdx3/eeprom/calSubsystemSteps.h"

#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

class iEEPROMContentMap;
class iReferenceVoltagePrimitive;
class iTemperatureSensorPrimitive;
class tEEPROM;

class tCalSubsystemObjects {
public:
    tCalSubsystemObjects(const tCalSubsystemObjects&) = delete;
    tCalSubsystemObjects& operator=(const tCalSubsystemObjects&) = delete;

    tEEPROM* getEEPROM() const { return facade_; }
    iReferenceVoltagePrimitive* getCalibrationPWM() const { return calibrationPWM_; }
    // The family has none.
    iTemperatureSensorPrimitive* getTemperatureSensor() const { return nullptr; }
    iEEPROMContentMap* getContentMap() const { return contentMap_; }

protected:
    tCalSubsystemObjects() : contentMap_(nullptr), facade_(nullptr), calibrationPWM_(nullptr) {}
    ~tCalSubsystemObjects() = default;

    // Once the memory exists: the content map that makeMap builds, when the record names the
    // family's map kind (else -50150 at mapKindLine); the facade over map and memory; the calibration
    // PWM on the board services (its memory's report at pwmLine). Each step only on a clean status.
    template <class tMakeMap>
    void buildObjects(const nQXVEXORLP100::tEEPROMCaps* eeprom, std::uint32_t mapKind,
                      const nQXQuarl000::tReportSource& source, std::uint32_t mapKindLine, tMakeMap makeMap,
                      iBaseEEPROM* memory, nQXKDX3100::tBrdServices* brdServices, std::uint32_t pwmLine,
                      nQXHLOG100::tStatus2& status) {
        contentMap_ = nCalSubsystemSteps::buildContentMap(eeprom, mapKind, source, mapKindLine, makeMap, status);
        if (status.isFatal()) return;
        facade_ = nCalSubsystemSteps::buildFacade(contentMap_, memory, status);
        if (status.isFatal()) return;
        calibrationPWM_ = nCalSubsystemSteps::buildCalibrationPWM(brdServices, source, pwmLine, status);
    }
    // PWM, facade, then content map.
    void destroyObjects();

    iEEPROMContentMap* contentMap_;
    tEEPROM* facade_;
    iReferenceVoltagePrimitive* calibrationPWM_;
};

}  // namespace nQXVEXOP100
