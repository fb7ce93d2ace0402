// What a calibration subsystem over one memory keeps besides that memory: the content map, the
// facade and the calibration PWM, with their getters. The family builds them in that order and frees
// them in the reverse one, before its memory.
#pragma once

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

    // PWM, facade, then content map.
    void destroyObjects();

    iEEPROMContentMap* contentMap_;
    tEEPROM* facade_;
    iReferenceVoltagePrimitive* calibrationPWM_;
};

}  // namespace nQXVEXOP100
