/*
 * Carries out the writing half of the handle tables, one setCode and clear per kind of target. The
 * void pointer is cast back without a check, so a table must be paired with a target of exactly
 * its own type; a handle made from a null pointer gets a different table and does not come here.
 */
#include "qxquarl/status/tStatusRefFlyweightImpl.h"

#include "qxquarl/status/tStatusOps.h"

namespace nQXQuarl000::nInternal {
namespace {
using tStatus2 = nQXHLOG100::tStatus2;
using tALStatus = nQXVEXOR100::nQXADUBS100::tStatus;
}  // namespace

bool tStatusRefFlyweightImpl<tStatus2>::setCode(void* target, std::int32_t code, const char* component,
                                                const char* file, std::uint32_t line) {
    return tStatusOps<tStatus2>::setCode(*static_cast<tStatus2*>(target), code, component, file, line);
}
void tStatusRefFlyweightImpl<tStatus2>::clear(void* target) { static_cast<tStatus2*>(target)->clear(); }

bool tStatusRefFlyweightImpl<int>::setCode(void* target, std::int32_t code, const char*, const char*, std::uint32_t) {
    int& existing = *static_cast<int*>(target);
    // The rule compares with the code already held, so it must run before the store; a refusal
    // leaves the int unchanged.
    if (!mayStoreCode(existing, code)) return false;
    existing = code;
    return true;
}
void tStatusRefFlyweightImpl<int>::clear(void* target) { *static_cast<int*>(target) = 0; }

bool tStatusRefFlyweightImpl<tALStatus>::setCode(void* target, std::int32_t code, const char* component,
                                                 const char* file, std::uint32_t line) {
    return static_cast<tALStatus*>(target)->setCode(code, component, file, line);
}
void tStatusRefFlyweightImpl<tALStatus>::clear(void* target) { static_cast<tALStatus*>(target)->clear(); }

}  // namespace nQXQuarl000::nInternal
