/*
 * Reads code, origin and text out of three kinds of status behind one untyped pointer: the
 * tStatus2 object, a plain int and the abstraction layer's record. Each specialisation casts the
 * pointer back to its own kind and answers in a common form, with an empty text or 0 where that
 * kind has nothing to tell.
 */
#include "qxquarl/status/tStatusConstRefFlyweightImpl.h"

namespace nQXQuarl000::nInternal {
namespace {

using tStatus2 = nQXHLOG100::tStatus2;
using tALStatus = nQXVEXOR100::nQXADUBS100::tStatus;

// The cast is unchecked: the target must be non-null and really of this type. The handles ensure
// it by choosing the table from the pointer's static type and binding null pointers to the null
// table.
const tStatus2& status2(const void* target) { return *static_cast<const tStatus2*>(target); }
const tALStatus& record(const void* target) { return *static_cast<const tALStatus*>(target); }

}  // namespace

std::int32_t tStatusConstRefFlyweightImpl<tStatus2>::getCode(const void* target) { return status2(target).code; }
// A status without a description, such as one still at success, yields an empty text rather than
// null, so callers can print the result unchecked.
const char* tStatusConstRefFlyweightImpl<tStatus2>::getComponentName(const void* target) {
    const auto* description = status2(target).description;
    return description != nullptr ? description->getComponentName() : "";
}
const char* tStatusConstRefFlyweightImpl<tStatus2>::getFileName(const void* target) {
    const auto* description = status2(target).description;
    return description != nullptr ? description->getFileName() : "";
}
std::uint32_t tStatusConstRefFlyweightImpl<tStatus2>::getLineNumber(const void* target) {
    const auto* description = status2(target).description;
    return description != nullptr ? description->getLineNumber() : 0;
}
// The result is 0 whatever was written, so it tells nothing about the length of the text.
std::int32_t tStatusConstRefFlyweightImpl<tStatus2>::toString(const void* target, char* buffer, std::size_t size) {
    status2(target).toString(buffer, size);
    return 0;
}

std::int32_t tStatusConstRefFlyweightImpl<int>::getCode(const void* target) {
    return *static_cast<const int*>(target);
}
const char* tStatusConstRefFlyweightImpl<int>::getComponentName(const void*) { return ""; }
const char* tStatusConstRefFlyweightImpl<int>::getFileName(const void*) { return ""; }
std::uint32_t tStatusConstRefFlyweightImpl<int>::getLineNumber(const void*) { return 0; }
// The buffer is left untouched, without even a terminator, so a caller must not read it as text
// unless it set it beforehand.
std::int32_t tStatusConstRefFlyweightImpl<int>::toString(const void*, char*, std::size_t) { return 0; }

std::int32_t tStatusConstRefFlyweightImpl<tALStatus>::getCode(const void* target) {
    return static_cast<std::int32_t>(record(target).code);
}
const char* tStatusConstRefFlyweightImpl<tALStatus>::getComponentName(const void* target) {
    return record(target).getComponentName();
}
const char* tStatusConstRefFlyweightImpl<tALStatus>::getFileName(const void* target) {
    return record(target).getFileName();
}
std::uint32_t tStatusConstRefFlyweightImpl<tALStatus>::getLineNumber(const void* target) {
    return static_cast<std::uint32_t>(record(target).getLineNumber());
}
// Unlike the other two kinds, this one passes on the result of the dump, narrowed to 32 bits.
std::int32_t tStatusConstRefFlyweightImpl<tALStatus>::toString(const void* target, char* buffer, std::size_t size) {
    return static_cast<std::int32_t>(nQXVEXOR100::nQXADUBS100::dump(record(target), buffer, size));
}

}  // namespace nQXQuarl000::nInternal
