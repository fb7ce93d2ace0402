// The driver's facts about the device it serves, handed to the board device as its configuration
// record: identity, device number, device-tree node, whether the device is simulated, catalog row.
// It lies with the board device that reads it, so that the primitives need nothing of the drivers.
#pragma once

#include "source/qxkavrlp/tDeviceCaps.h"

#include <qx/vux/tGUID.h>

#include <cstdint>

class iDeviceNode;

namespace nQXVEXOR100 {

struct tDeviceInfoBlock {
    const nQXVUX100::tGUID* identity = nullptr;
    std::int32_t deviceNumber = -1;
    iDeviceNode* node = nullptr;
    // 1 when the device-tree node marks the device simulated (property 2 is " sim"), else 0; readers
    // take any nonzero value as simulated.
    std::uint32_t simulated = 0;
    const nQXVEXORLP100::tDeviceCaps* caps = nullptr;
    std::uint32_t word = 0;  // always 0
};

}  // namespace nQXVEXOR100
