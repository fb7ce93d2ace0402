// The writing entries of the status-handle tables; with the read-only ones they make one table per kind.
#pragma once

#include "qxquarl/status/tStatusConstRefFlyweightImpl.h"
#include "qxquarl/status/tStatusOperations.h"

namespace nQXQuarl000::nInternal {

// Defined for nQXHLOG100::tStatus2, int and the abstraction layer's status record only.
template <typename T> class tStatusRefFlyweightImpl;

// Through the merge rule and the status library's store; clear drops the description.
template <>
class tStatusRefFlyweightImpl<nQXHLOG100::tStatus2> : public tStatusConstRefFlyweightImpl<nQXHLOG100::tStatus2> {
public:
    static bool setCode(void* target, std::int32_t code, const char* component, const char* file, std::uint32_t line);
    static void clear(void* target);
};

// The merge rule on the plain code; the location is dropped.
template <> class tStatusRefFlyweightImpl<int> : public tStatusConstRefFlyweightImpl<int> {
public:
    static bool setCode(void* target, std::int32_t code, const char* component, const char* file, std::uint32_t line);
    static void clear(void* target);
};

// The record's own setCode and clear.
template <>
class tStatusRefFlyweightImpl<nQXVEXOR100::nQXADUBS100::tStatus>
    : public tStatusConstRefFlyweightImpl<nQXVEXOR100::nQXADUBS100::tStatus> {
public:
    static bool setCode(void* target, std::int32_t code, const char* component, const char* file, std::uint32_t line);
    static void clear(void* target);
};

// The table a handle over a target of type T binds.
template <typename T> constexpr const tStatusOperations* operationsFor() {
    return &kStatusOperations<tStatusRefFlyweightImpl<T>>;
}

}  // namespace nQXQuarl000::nInternal
