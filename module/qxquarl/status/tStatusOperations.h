// The operations table behind a status handle: one constant table per kind of status target.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXQuarl000::nInternal {

// Every entry takes the target first. A read-only handle uses the first ten entries only.
struct tStatusOperations {
    std::int32_t (*getCode)(const void* target);
    const char* (*getComponentName)(const void* target);
    const char* (*getFileName)(const void* target);
    std::uint32_t (*getLineNumber)(const void* target);
    std::int32_t (*toString)(const void* target, char* buffer, std::size_t size);
    bool (*isFatal)(const void* target);
    bool (*isNotFatal)(const void* target);
    bool (*isWarning)(const void* target);
    bool (*isNotWarning)(const void* target);
    bool (*isSuccess)(const void* target);
    // True when the code was stored.
    bool (*setCode)(void* target, std::int32_t code, const char* component, const char* file, std::uint32_t line);
    void (*clear)(void* target);
};

// The table of one flyweight kind, in the order above. Constant data: it needs no constructor at load.
template <typename tFlyweight>
inline constexpr tStatusOperations kStatusOperations = {
    &tFlyweight::getCode,      &tFlyweight::getComponentName, &tFlyweight::getFileName, &tFlyweight::getLineNumber,
    &tFlyweight::toString,     &tFlyweight::isFatal,          &tFlyweight::isNotFatal,  &tFlyweight::isWarning,
    &tFlyweight::isNotWarning, &tFlyweight::isSuccess,        &tFlyweight::setCode,     &tFlyweight::clear,
};

}  // namespace nQXQuarl000::nInternal
