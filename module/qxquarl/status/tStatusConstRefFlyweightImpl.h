// The read-only entries of the status-handle tables, one flyweight per kind of status target.
#pragma once

#include "qxadub/protons/status/tStatus.h"
#include "qxquarl/status/tStatus2.h"
#include "qxquarl/status/tStatusCodeQueries.h"

#include <cstddef>
#include <cstdint>

namespace nQXQuarl000::nInternal {

// Defined for nQXHLOG100::tStatus2, int and the abstraction layer's status record only.
template <typename T> class tStatusConstRefFlyweightImpl;

// Location from the description; empty texts and line 0 without one.
template <>
class tStatusConstRefFlyweightImpl<nQXHLOG100::tStatus2>
    : public tStatusCodeQueries<tStatusConstRefFlyweightImpl<nQXHLOG100::tStatus2>> {
public:
    static std::int32_t getCode(const void* target);
    static const char* getComponentName(const void* target);
    static const char* getFileName(const void* target);
    static std::uint32_t getLineNumber(const void* target);
    // The status's own text; the entry itself answers 0.
    static std::int32_t toString(const void* target, char* buffer, std::size_t size);
};

// A plain code keeps no location and has no text.
template <> class tStatusConstRefFlyweightImpl<int> : public tStatusCodeQueries<tStatusConstRefFlyweightImpl<int>> {
public:
    static std::int32_t getCode(const void* target);
    static const char* getComponentName(const void* target);
    static const char* getFileName(const void* target);
    static std::uint32_t getLineNumber(const void* target);
    static std::int32_t toString(const void* target, char* buffer, std::size_t size);
};

// The code truncated to 32 bits; a location only in the extended form of the record.
template <>
class tStatusConstRefFlyweightImpl<nQXVEXOR100::nQXADUBS100::tStatus>
    : public tStatusCodeQueries<tStatusConstRefFlyweightImpl<nQXVEXOR100::nQXADUBS100::tStatus>> {
public:
    static std::int32_t getCode(const void* target);
    static const char* getComponentName(const void* target);
    static const char* getFileName(const void* target);
    static std::uint32_t getLineNumber(const void* target);
    // The record's dump: characters written, or -1 when they do not fit.
    static std::int32_t toString(const void* target, char* buffer, std::size_t size);
};

}  // namespace nQXQuarl000::nInternal
