// The read-only entries of the table of a handle with no target: every query answers 0, "" or false.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXQuarl000::nInternal {

class tNullStatusConstRefFlyweightImpl {
public:
    static std::int32_t getCode(const void*) { return 0; }
    static const char* getComponentName(const void*) { return ""; }
    static const char* getFileName(const void*) { return ""; }
    static std::uint32_t getLineNumber(const void*) { return 0; }
    static std::int32_t toString(const void*, char*, std::size_t) { return 0; }
    static bool isFatal(const void*) { return false; }
    static bool isNotFatal(const void*) { return false; }
    static bool isWarning(const void*) { return false; }
    static bool isNotWarning(const void*) { return false; }
    static bool isSuccess(const void*) { return false; }
};

}  // namespace nQXQuarl000::nInternal
