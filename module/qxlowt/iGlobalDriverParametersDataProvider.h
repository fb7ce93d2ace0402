// Where the driver-parameter cache fetches a parameter it does not hold.
#pragma once

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXLOWT100 {

class iGlobalDriverParametersDataProvider {
public:
    virtual ~iGlobalDriverParametersDataProvider() = default;
    // True when *value now holds the named parameter; false leaves *value untouched.
    virtual bool getValue(void* context, const wchar_t* name, std::int32_t* value, nQXHLOG100::tStatus2& status) = 0;
};

}  // namespace nQXLOWT100
