// What the toolbox reports without a source location (failed class-identity casts, counts beyond 32
// bits): the code alone, under the module's component.
#pragma once

#include "qxquarl/status/tMergeRule.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXLOWT100 {

inline void reportWithoutLocation(nQXHLOG100::tStatus2& status, std::int32_t code) {
    status.setCode(code, nQXQuarl000::kComponentName, "", 0);
}

inline bool holdsError(const nQXHLOG100::tStatus2& status) { return status.code < 0; }

}  // namespace nQXLOWT100
