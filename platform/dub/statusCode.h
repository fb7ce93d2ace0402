// Internal to the platform layer: how its operations treat the caller's int32 status code word.
#pragma once

#include "../statusCodes.h"

#include <cstdint>

namespace qxdub {

using qxstatus::kInvalidArgument;
using qxstatus::kNullArgument;
using qxstatus::kOutOfMemory;

// True when the caller's code already holds an error; a null status never does.
inline bool holdsError(const std::int32_t* status) { return status != nullptr && *status < 0; }

// Stores code by the merge rule: 0 is ignored, an error stays, success takes any code, a warning gives
// way only to an error. A null status receives nothing.
inline void report(std::int32_t* status, std::int32_t code) {
    if (status == nullptr || code == 0 || *status < 0) return;
    if (*status == 0 || code < 0) *status = code;
}

}  // namespace qxdub
