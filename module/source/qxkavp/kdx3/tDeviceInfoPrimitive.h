// The abstract device-information primitive of the board devices' namespace: only its destructors,
// both pure. Nothing implements or uses it.
#pragma once

namespace nQXVEXOP100 {

class tDeviceInfoPrimitive {
public:
    virtual ~tDeviceInfoPrimitive() = 0;

protected:
    tDeviceInfoPrimitive() = default;
    tDeviceInfoPrimitive(const tDeviceInfoPrimitive&) = delete;
    tDeviceInfoPrimitive& operator=(const tDeviceInfoPrimitive&) = delete;
};

}  // namespace nQXVEXOP100
