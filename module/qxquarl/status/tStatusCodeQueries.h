// The five code tests of a status kind, derived from that kind's getCode.
#pragma once

namespace nQXQuarl000::nInternal {

template <typename tKind> struct tStatusCodeQueries {
    static bool isFatal(const void* target) { return tKind::getCode(target) < 0; }
    static bool isNotFatal(const void* target) { return tKind::getCode(target) >= 0; }
    static bool isWarning(const void* target) { return tKind::getCode(target) > 0; }
    static bool isNotWarning(const void* target) { return tKind::getCode(target) <= 0; }
    static bool isSuccess(const void* target) { return tKind::getCode(target) == 0; }
};

}  // namespace nQXQuarl000::nInternal
