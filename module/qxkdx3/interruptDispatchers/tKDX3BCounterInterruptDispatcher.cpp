/*
 * Resolves a counter's group word for sources 1, 3 and 6 inside the base's locked frame, with its
 * own loop in place of the base's plain visit so that source 6 can be checked against tGi_Status
 * first.
 */
#include "qxkdx3/interruptDispatchers/tKDX3BCounterInterruptDispatcher.h"

namespace nQXKDX3100 {
namespace {

constexpr std::uint32_t kSources[] = {1, 3, 6};
constexpr std::uint32_t kQualifiedSource = 6;
// The bit of tGi_Status that must accompany source 6.
constexpr std::uint32_t kQualifyingStatusBit = 1u << 11;

}  // namespace

tKDX3BCounterInterruptDispatcher::tKDX3BCounterInterruptDispatcher(tCounter* map)
    : tKDX3GroupInterruptDispatcher(map, kSources, kSources) {}

// For the word 0x0042, source 1 is dispatched at once and source 6 only if the status register
// read here has 0x0800 set.
std::int32_t tKDX3BCounterInterruptDispatcher::resolve(const std::uint16_t* statusWords,
                                                       nQXHLOG100::tStatus2& status) {
    return lockedResolve(statusWords, status, [this, &status](std::uint16_t word) {
        for (std::uint32_t source : kSources) {
            if ((word & (1u << source)) == 0) continue;
            if (source == kQualifiedSource) {
                map()->Gi_Status_Register.refresh(&status);
                // An error merged from an earlier source's acknowledge stops source 6 as well as a
                // failed read does; it then gets neither handler call nor acknowledge.
                if (status.isFatal() || (map()->Gi_Status_Register.shadow & kQualifyingStatusBit) == 0) continue;
            }
            // find cannot return null here, because the constructor bound the records from this
            // same kSources.
            tTable::dispatch(*table().find(source), status, true);
        }
    });
}

}  // namespace nQXKDX3100
