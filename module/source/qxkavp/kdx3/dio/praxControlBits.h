// The bits of the board-services accessory control register and who owns them: the software
// clock (0), the routing's second route (1) and front-panel MISO enable (2), the accessory's two
// control lines (3 and 4), and the hardware engine's mode (5), start strobe (6) and armed (7). The
// map names every one of them; these positions serve the hardware engine's one-bit changes and the
// readers of the shadow.
#pragma once

#include <cstdint>

namespace nQXVEXOP100::nPRAXControl {

inline constexpr std::uint32_t kModeBit = 5;
inline constexpr std::uint32_t kStartBit = 6;
inline constexpr std::uint32_t kArmedBit = 7;

}  // namespace nQXVEXOP100::nPRAXControl
