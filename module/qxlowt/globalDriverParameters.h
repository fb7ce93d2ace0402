// The module's one driver-parameter cache over its one no-op data provider, and the two accessors
// that forward to it.
#pragma once

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

// Initialiser of the static-initialiser list: builds the provider, then the cache over it, and
// queues both teardowns (the cache goes first at unload).
void initGlobalDriverParameters();

// Forward to the module's cache; -50004 while the module is not loaded.
void setGlobalDriverParameter(const wchar_t* name, std::int32_t value, nQXHLOG100::tStatus2& status);
void getGlobalDriverParameter(const wchar_t* name, std::int32_t defaultValue, std::int32_t* value,
                              nQXHLOG100::tStatus2& status, bool refresh, void* context);
