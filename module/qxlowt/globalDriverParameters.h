// The module's one driver-parameter cache over its one no-op data provider, and the two accessors
// that forward to it. The initialiser list builds the provider and then the cache; each build
// returns the object's address for the exit list, whose teardown takes that address back.
#pragma once

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXLOWT100 {

void* constructNoopDriverParametersDataProvider();
void destroyNoopDriverParametersDataProvider(void* object);
// Over the provider built above.
void* constructGlobalDriverParameters();
void destroyGlobalDriverParameters(void* object);

}  // namespace nQXLOWT100

// Forward to the module's cache; -50004 while the module holds none.
void setGlobalDriverParameter(const wchar_t* name, std::int32_t value, nQXHLOG100::tStatus2& status);
void getGlobalDriverParameter(const wchar_t* name, std::int32_t defaultValue, std::int32_t* value,
                              nQXHLOG100::tStatus2& status, bool refresh, void* context);
