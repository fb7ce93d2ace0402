// Internal to the platform: how the status library reports into a tStatus2.
#pragma once

#include "../statusCodes.h"

#include <qx/hlog/tStatus2.h>

namespace nQXHLOG100::detail {

using qxstatus::kCastFailed;
using qxstatus::kOutOfMemory;
inline constexpr char kComponent[] = "hlog";

// Stores an error unless the status holds one already (the library's operations return at once on
// an error, so a status reaching here holds success or a warning).
inline void reportError(tStatus2& status, std::int32_t code, const char* file, std::uint32_t line) {
    if (status.code < 0 || code >= 0) return;
    tStatus2::_setCode(&status, code, kComponent, file, line, nullptr);
}

}  // namespace nQXHLOG100::detail
