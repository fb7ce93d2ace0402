// Status operations by status type, for code that is generic over the kind of status it reports into.
#pragma once

#include "qxquarl/status/tStatus2.h"

namespace nQXQuarl000 {

template <typename T> struct tStatusOps;

template <> struct tStatusOps<nQXHLOG100::tStatus2> {
    // The merge rule, then the store (no description); true when the store took the code.
    static bool setCode(nQXHLOG100::tStatus2& status, std::int32_t code, const char* component, const char* file,
                        std::uint32_t line) {
        if (!mayStoreCode(status.code, code)) return false;
        return nQXHLOG100::tStatus2::_setCode(&status, code, component, file, line, nullptr) == 0;
    }
};

}  // namespace nQXQuarl000
