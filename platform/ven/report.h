// Internal to the platform: how the resource library reports into a tStatus2.
#pragma once

#include "../statusCodes.h"

#include <qx/hlog/tStatus2.h>

namespace nQXVEN100::detail {

inline constexpr char kComponent[] = "ven";

// Stores an error unless the status holds one already.
inline void reportError(nQXHLOG100::tStatus2& status, std::int32_t code, const char* file, std::uint32_t line) {
    if (status.code < 0 || code >= 0) return;
    nQXHLOG100::tStatus2::_setCode(&status, code, kComponent, file, line, nullptr);
}

// Merges a local status into the caller's: a code 0 is ignored, an error stays, success takes any
// code, a warning is replaced only by an error.
inline void merge(nQXHLOG100::tStatus2& status, const nQXHLOG100::tStatus2& local) {
    if (local.code == 0 || status.code < 0) return;
    if (status.code > 0 && local.code > 0) return;
    nQXHLOG100::tStatus2::_assign(&status, local);
}

}  // namespace nQXVEN100::detail
