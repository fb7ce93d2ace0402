// Platform layer: system information. The system time is a signed 128-bit fixed-point value in
// seconds with 64 fraction bits, low word first, counted from the hand clock's origin; sample periods
// that are added to it have the same form.
#pragma once

#include <cstdint>

struct tDUBTime128 {
    std::uint64_t fraction;  // bits 0-63: the part of a second, in units of 2^-64 s
    std::uint64_t integer;   // bits 64-127: whole seconds (two's complement)

    constexpr bool operator==(const tDUBTime128&) const = default;
};

class tDUBSysInfo {
public:
    // The hand clock's time. Unlike a time base read it does not move the clock: a time stamp is
    // not a poll. A status already in error gives 0.
    static tDUBTime128 getTime(std::int32_t* status);
};
