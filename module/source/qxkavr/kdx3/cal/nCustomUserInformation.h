// The custom-user-information record of the Tarvel and Solvander flash: a list of tagged entries in
// two copies (node keys 82 and 83, at 0xE000 and 0xF000 without them). Before the flash's
// initialisation, writeDefaults makes sure that at least one copy holds a valid record.
#pragma once

#include "source/qxkavrlp/tDeviceCaps.h"

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tBaseKDX3FlashEEPROM;

namespace nCustomUserInformation {

// The default record: length 14, entries {"AU", 2 bytes, 1} and {"VS", 4 bytes, 00 C0 00 01},
// counter 1, CRC 0x34D4.
inline constexpr std::uint32_t kDefaultRecordSize = 22;

// When neither copy holds a valid record, writes the default record to copy A and then to copy B
// (each a page rewrite, so what else their pages hold stays). Opens the memory and closes it on
// every path; nothing on a simulated device or when the status holds an error.
void writeDefaults(tBaseKDX3FlashEEPROM& memory, const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                   std::uint32_t simulated, nQXHLOG100::tStatus2& status);

}  // namespace nCustomUserInformation
}  // namespace nQXVEXOP100
