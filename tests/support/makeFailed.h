// A status that already holds an error, as the caller of an operation hands it in: the operation must
// then do nothing and leave the error as it is.
#pragma once

#include "qxadub/protons/status/tStatus.h"

#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace qxtest {

inline constexpr std::int32_t kIncomingError = -1;

inline void makeFailed(nQXHLOG100::tStatus2& status, std::int32_t code = kIncomingError) {
    status.setCode(code, "test", "test", 1);
}

inline void makeFailed(nQXVEXOR100::nQXADUBS100::tStatus& status, std::int64_t code = kIncomingError) {
    status.setCode(code, "test", "test", 1);
}

}  // namespace qxtest
