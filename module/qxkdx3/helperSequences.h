// The steps the programming helpers build their register sequences from: a field store into a
// shadow (marked dirty only when the shadow changes), a store that lets the flush's force carry the
// change, and the closing read of the block's flush register.
#pragma once

#include "qxkdx3/iKDX3BusAccessor.h"
#include "qxkdx3/tHardwarePollingTimer.h"
#include "qxkdx3/tRegisterMap.h"

#include <atomic>
#include <cstdint>

namespace nQXKDX3100::nHelperSequence {

using nRegisterMap::holdsError;
using tStatus2 = nQXHLOG100::tStatus2;

constexpr std::uint32_t bitsMask(std::uint32_t high, std::uint32_t low) {
    return static_cast<std::uint32_t>(((std::uint64_t{1} << (high - low + 1)) - 1) << low);
}

// Bits high..low of the register's shadow take the value (bits beyond the field dropped).
template <class tReg>
void storeBits(tReg& reg, std::uint32_t high, std::uint32_t low, std::uint32_t value, tStatus2* status) {
    using tValue = typename tReg::tValue;
    const std::uint32_t mask = bitsMask(high, low);
    const std::uint32_t placed = (value << low) & mask;
    reg.setRegister(static_cast<tValue>((static_cast<std::uint32_t>(reg.shadow) & ~mask) | placed), status);
}

template <class tReg> void storeBit(tReg& reg, std::uint32_t bit, std::uint32_t value, tStatus2* status) {
    storeBits(reg, bit, bit, value & 1, status);
}

// The shadow takes the value without a dirty mark; the flush is forced when the value changed.
template <class tReg> void storeAndForceOnChange(tReg& reg, typename tReg::tValue value, tStatus2* status) {
    if (holdsError(status)) return;
    const bool changed = reg.shadow != value;
    reg.shadow = value;
    reg.flush(status, changed);
}

// Reads the block's flush register, so that posted writes reach the chip; nothing under an error.
inline void flushBlock(iKDX3BusAccessor* accessor, tStatus2* status) {
    if (!holdsError(status)) accessor->flush();
}

// The bracket of one timing-engine configuration: the opening Reset strobe (not under an error) and
// the closing one (always written, on no status); nesting counts the open brackets.
inline constexpr std::uint16_t kConfigurationStart = 2;
inline constexpr std::uint16_t kConfigurationEnd = 4;

template <class tResetReg>
void openConfiguration(tResetReg& reset, std::atomic<std::uint32_t>& nesting, tStatus2& status) {
    nesting.fetch_add(1);
    if (!status.isFatal()) reset.writeRegister(kConfigurationStart, &status);
}

template <class tResetReg> void closeConfiguration(tResetReg& reset, std::atomic<std::uint32_t>& nesting) {
    nesting.fetch_sub(1);
    reset.writeRegister(kConfigurationEnd, nullptr);
}

// Waits until a bit of mask reads set in the status register, each read afresh; timeoutCode when it
// does not come up. After an earlier failure the poll only waits out its time-out: the merge rule
// keeps the error.
template <class tStatusReg>
void awaitStatusBits(tStatusReg& statusReg, std::uint32_t mask, std::int32_t timeoutCode, tStatus2& status) {
    tHardwarePollingTimer poll(timeoutCode);
    poll.waitUntil(
        [&] {
            if (status.isFatal()) return false;
            statusReg.refresh(&status);
            return (statusReg.shadow & mask) != 0;
        },
        status);
}

// A count word N loads N - 1 into its counter.
constexpr std::uint32_t countLoad(std::uint32_t count) { return count - 1; }

// The setters of one trigger-select group's fields; a group without an edge flag has none.
template <class tReg> struct tTriggerGroupSetters {
    using tSetter = void (tReg::*)(std::uint32_t, tStatus2*);
    tSetter source;
    tSetter polarity;
    tSetter edge;
};

// The four byte-wide groups of an input-side trigger-select register: group k has its source in bits
// 8k to 8k+5, an edge flag in bit 8k+6 (groups 0 and 1) and a polarity flag in bit 8k+7.
template <class tReg>
inline constexpr tTriggerGroupSetters<tReg> kInputTriggerGroups[] = {
    {&tReg::setGroup0Source, &tReg::setGroup0Polarity, &tReg::setGroup0Edge},
    {&tReg::setGroup1Source, &tReg::setGroup1Polarity, &tReg::setGroup1Edge},
    {&tReg::setGroup2Source, &tReg::setGroup2Polarity, nullptr},
    {&tReg::setGroup3Source, &tReg::setGroup3Polarity, nullptr},
};

// The source is stored first; the polarity and edge only while the status is good; then register
// flush and block flush.
template <class tReg>
void programInputTriggerGroup(tReg& reg, iKDX3BusAccessor* accessor, std::uint32_t group, std::uint32_t source,
                              std::uint32_t polarity, std::uint32_t edge, tStatus2* status) {
    if (holdsError(status)) return;
    const tTriggerGroupSetters<tReg>& fields = kInputTriggerGroups<tReg>[group];
    (reg.*fields.source)(source & 0x3F, status);
    if (!holdsError(status)) {
        (reg.*fields.polarity)(polarity, status);
        if (fields.edge != nullptr) (reg.*fields.edge)(edge, status);
    }
    reg.flush(status, false);
    flushBlock(accessor, status);
}

}  // namespace nQXKDX3100::nHelperSequence
