// A route through the bridge's indirect configuration path: five route fields that the command word
// at 0x688 carries in bits 10:8, 13:11, 16:14, 19:17 and 23:20 (route k at bit 8 + 3k), beside the
// write (bit 0) and read (bit 1) commands, the completion bit 2 and the target register in bits 31:24.
// Each access holds read-agent mutex 0 (0x740: granted when bit 0 reads 1, given back by writing 2).
#pragma once

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXKDX3100 {

struct tDrevokConfigAccessSelector {
    std::uint32_t route[5];

    // The route fields as the command word carries them; ORed in without masking.
    std::uint32_t routeBits() const;

    // Sends value to the target register behind the route (0x68C, then the write command) and gives
    // the mutex back; it does not wait for the write to complete.
    void write(std::uint32_t targetRegister, std::uint32_t value, void* const* bridgeBase,
               nQXHLOG100::tStatus2& status) const;
    // Reads the target register until it reads with bit 0 set and every other bit of mask clear,
    // for up to a second (-50152 at line 62 of the polling wait when it does not).
    void pollUntilSet(std::uint32_t targetRegister, std::uint32_t mask, void* const* bridgeBase,
                      nQXHLOG100::tStatus2& status) const;
};

// The two routes the reboot takes.
inline constexpr tDrevokConfigAccessSelector kRoute2Selector{{2, 0, 0, 0, 0}};
inline constexpr tDrevokConfigAccessSelector kRoute3Selector{{3, 0, 0, 0, 0}};

}  // namespace nQXKDX3100
