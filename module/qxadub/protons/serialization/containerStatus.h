// How the stream code reports a container that could not grow.
#pragma once

#include "qxadub/protons/status/tStatus.h"

namespace nQXVEXOR100::nQXADUB000 {

inline constexpr std::int64_t kContainerOutOfMemory = -52000;

// The abstraction layer's container check: a string or byte vector whose growth failed.
inline void reportContainerFailure(nQXADUBS100::tStatus& status) {
    status.setCode(kContainerOutOfMemory, nQXQuarl000::kComponentName, "qxadub/protons/status/stlStatus", 34);
}

}  // namespace nQXVEXOR100::nQXADUB000
