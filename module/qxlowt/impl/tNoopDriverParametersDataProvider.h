// The data provider of a driver-parameter cache that has no source of values.
#pragma once

#include "qxlowt/iGlobalDriverParametersDataProvider.h"

namespace nQXLOWT100 {

class tNoopDriverParametersDataProvider : public iGlobalDriverParametersDataProvider {
public:
    // Always false; the value and the status are left untouched.
    bool getValue(void* context, const wchar_t* name, std::int32_t* value, nQXHLOG100::tStatus2& status) override;
};

}  // namespace nQXLOWT100
