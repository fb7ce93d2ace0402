// What a reportable value in a status description stands for.
#pragma once

#include <cstdint>

namespace nQXBRUN100 {

enum tUsageType : std::int32_t {
    kUsageDeviceGUID = 1,
    kUsageText = 2,
    kUsageValue = 25,
    kUsageAttributeID = 43,
};

}  // namespace nQXBRUN100
