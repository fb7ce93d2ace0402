// The watchdog's 16-byte expiration-state entry (the static digital library's, which hands the
// arrays over) and what the module derives from it per group of 8 lines: bit b stands for line b of
// the group.
//   mode code of a line: 0 without an expiration state, else 2 when tristated, else 3 (driven);
//   safe state: driven & high; action mask: (tristate | driven) & enabled; drive mask: driven & enabled.
#pragma once

#include <qx/gyb/tWatchdogExpirationEntry.h>

#include <cstdint>

namespace nQXVEXOP100 {

using tWatchdogExpirationEntry = nQXGYB000::tWatchdogExpirationEntry;

namespace nWatchdogEntry {

inline constexpr std::uint32_t kLinesPerEntry = 8;
// The 2-bit mode codes of the WDT mode-select fields.
inline constexpr std::uint32_t kModeNone = 0;
inline constexpr std::uint32_t kModeTristate = 2;
inline constexpr std::uint32_t kModeDriven = 3;

constexpr std::uint32_t modeCode(const tWatchdogExpirationEntry& entry, std::uint32_t bit) {
    if (((entry.enabledLines >> bit) & 1u) == 0) return kModeNone;
    return ((entry.tristateLines >> bit) & 1u) != 0 ? kModeTristate : kModeDriven;
}
constexpr std::uint32_t safeState(const tWatchdogExpirationEntry& entry) {
    return static_cast<std::uint32_t>(entry.drivenLines & entry.highLines);
}
constexpr std::uint32_t actionMask(const tWatchdogExpirationEntry& entry) {
    return static_cast<std::uint32_t>((entry.tristateLines | entry.drivenLines) & entry.enabledLines);
}
constexpr std::uint32_t driveMask(const tWatchdogExpirationEntry& entry) {
    return static_cast<std::uint32_t>(entry.drivenLines & entry.enabledLines);
}
// Entries of a group of lines: (lines + 7) / 8.
constexpr std::uint32_t entriesFor(std::uint32_t lines) { return (lines + kLinesPerEntry - 1) / kLinesPerEntry; }

}  // namespace nWatchdogEntry

}  // namespace nQXVEXOP100
