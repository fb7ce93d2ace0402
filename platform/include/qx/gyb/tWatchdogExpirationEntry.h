// Static digital library: one entry of the expiration states the watchdog supervisor hands to a
// watchdog, 16 bytes describing what 8 lines of a group do when the watchdog expires. Bit b of a
// mask stands for line b of the group. The reserved words and the unnamed bytes are not read; the
// library's reset array holds 0 there.
#pragma once

#include <cstdint>

namespace nQXGYB000 {

struct tWatchdogExpirationEntry {
    std::uint32_t reserved0;
    std::uint8_t enabledLines;  // lines that have an expiration state
    std::uint8_t unused5[3];
    std::uint32_t reserved8;
    std::uint8_t tristateLines;  // tristated at expiry
    std::uint8_t drivenLines;    // driven to a level at expiry
    std::uint8_t highLines;      // of the driven lines, those driven high
    std::uint8_t unused15;
};

static_assert(sizeof(tWatchdogExpirationEntry) == 16, "the watchdog's entries are 16 bytes");

}  // namespace nQXGYB000
