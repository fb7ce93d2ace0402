// The routing device node of a board: made, filled with the board's routables and the shared node
// table's slices, and registered with the routing library under the device GUID; destroyed again.
// One set of these operations serves every topography through its descriptor.
#pragma once

#include "source/qxkavr/routing/tTopographyRecord.h"

#include <qx/gox/routing.h>

class iDeviceNode;

namespace nQXVEXOR100::nRoutingDeviceNodeFactory {

// The board's routables by sub-block: AI, AO, board services, counters 0-3, DI, DO, in-timer, PLL,
// triggers.
struct tRoutables {
    nQXGOX210::iRoutableResource* bySubBlock[nQXGOX210::kSubBlockCount];
};

// The node, or null with the reason in the status (nothing registered, the table reference given back).
nQXGOX210::tRoutingDeviceNode* createRoutingDeviceNode(const tTopographyDescriptor& topography, iDeviceNode* node,
                                                       const nQXVUX100::tGUID& device, const tRoutables& routables,
                                                       std::uint32_t mask, nQXHLOG100::tStatus2& status);
// Nothing for a device without a node.
void destroyRoutingDeviceNode(const tTopographyDescriptor& topography, const nQXVUX100::tGUID& device,
                              nQXHLOG100::tStatus2& status);

std::uintptr_t forwardA(std::uintptr_t first, std::uintptr_t second);
std::uintptr_t forwardB(std::uintptr_t first, std::uintptr_t second);

// The sub-block mask of a name list (null-terminated): the bit of each name's entry in the
// topography's terminal-set table; other names are ignored.
std::uint32_t subBlockMask(const tTopographyDescriptor& topography, const char* const* names);

}  // namespace nQXVEXOR100::nRoutingDeviceNodeFactory
