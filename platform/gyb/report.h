// Internal to the platform: how the static digital library reports into a tStatus2.
#pragma once

#include "../statusCodes.h"

#include <qx/hlog/tStatus2.h>

namespace nQXGYB000::detail {

// Stores an error unless the status holds one already.
inline void reportError(nQXHLOG100::tStatus2& status, std::int32_t code, const char* file, std::uint32_t line) {
    if (status.code < 0 || code >= 0) return;
    nQXHLOG100::tStatus2::_setCode(&status, code, "gyb", file, line, nullptr);
}

}  // namespace nQXGYB000::detail
