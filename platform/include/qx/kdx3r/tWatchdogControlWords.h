// Chip resource library: the command words of the KDX3 board-services watchdog, written to its
// 16-bit control register (board services 0x6E). Enable starts the countdown of the timeout
// register, disable stops it, clear ends an expiration (the lines leave their safe states); a kick
// restarts the countdown and must match the kick state the status register shows (bits 0-2): kick
// word A while it is 1, kick word B while it is 2, after which the state alternates. Any other word
// changes nothing.
#pragma once

#include <cstdint>

namespace nQXKDX3R100 {

struct tWatchdogControlWords {
    static constexpr std::uint16_t kEnable = 0x5A01;
    static constexpr std::uint16_t kDisable = 0x5A02;
    static constexpr std::uint16_t kClear = 0x5A04;
    static constexpr std::uint16_t kKickA = 0xC35A;
    static constexpr std::uint16_t kKickB = 0x3CA5;

    // The kick states the status register shows: which kick word the watchdog takes next.
    static constexpr std::uint32_t kKickStateA = 1;
    static constexpr std::uint32_t kKickStateB = 2;
};

}  // namespace nQXKDX3R100
