// The module's use of the status object: the merge rule in front of the library's store.
// Include this header, not the library's, wherever a status is set.
#pragma once

#include "qxquarl/status/tMergeRule.h"

#include <qx/hlog/tStatus2.h>

namespace nQXHLOG100 {

inline std::int32_t tStatus2::setCode(std::int32_t newCode, const char* component, const char* file,
                                      std::uint32_t line) {
    if (!nQXQuarl000::mayStoreCode(code, newCode)) return 0;
    return _setCode(this, newCode, component, file, line, nullptr);
}

inline std::int32_t tStatus2::setCodeAndDescription(std::int32_t newCode, const tStatus2Description* newDescription,
                                                    const char* component, const char* file, std::uint32_t line) {
    if (!nQXQuarl000::mayStoreCode(code, newCode)) return 0;
    return _setCode(this, newCode, component, file, line, newDescription);
}

inline tStatus2& tStatus2::assign(const tStatus2& other) {
    if (nQXQuarl000::mayStoreCode(code, other.code)) _assign(this, other);
    return *this;
}

inline tStatus2& tStatus2::clear() {
    _destroyDescription(this);
    code = 0;
    return *this;
}

}  // namespace nQXHLOG100
