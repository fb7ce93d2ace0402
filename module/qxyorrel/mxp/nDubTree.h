// Device-tree helpers: the GUID property of a device node, and the device node that carries a GUID.
// Every operation returns at once when the status holds an error.
#pragma once

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/dub/deviceTree.h>
#include <qx/vux/tGUID.h>

#include <cstdint>

namespace nDubTree {

// The property under which a device node keeps its GUID: the two characters "ID".
inline constexpr std::uint32_t kDeviceGUIDProperty = 0x4944;

// The node classes that carry a device GUID: " daq", "daqx" and "user".
inline constexpr std::uint32_t kDaqNodeClass = 0x20646171;
inline constexpr std::uint32_t kDaqxNodeClass = 0x64617178;
inline constexpr std::uint32_t kUserNodeClass = 0x75736572;

// A GUID in its field form; its 16 bytes in memory are the GUID's bytes.
struct tGUIDRecord {
    std::uint32_t data1;
    std::uint16_t data2;
    std::uint16_t data3;
    std::uint8_t data4[8];
};
static_assert(sizeof(tGUIDRecord) == nQXVUX100::tGUID::kSize, "a GUID record is the 16 bytes of a GUID");

// Reads the 16-byte property id of the node. A null node reports -50004; a property that is absent,
// or that is not 16 bytes long, -50104. The byte form writes its output only when a property came
// back whole; the other two only when the status then holds no error.
void getGUIDProperty(iDeviceNode* node, std::uint32_t id, std::uint8_t (&guid)[nQXVUX100::tGUID::kSize],
                     nQXHLOG100::tStatus2& status);
void getGUIDProperty(iDeviceNode* node, std::uint32_t id, nQXVUX100::tGUID& guid, nQXHLOG100::tStatus2& status);
void getGUIDProperty(iDeviceNode* node, std::uint32_t id, tGUIDRecord& guid, nQXHLOG100::tStatus2& status);

// Stores the GUID as the node's property id, of the given type word. A null node reports -50004.
void setGUIDProperty(iDeviceNode* node, std::uint32_t id, const std::uint8_t (&guid)[nQXVUX100::tGUID::kSize],
                     std::int32_t type, nQXHLOG100::tStatus2& status);
void setGUIDProperty(iDeviceNode* node, std::uint32_t id, const nQXVUX100::tGUID& guid, std::int32_t type,
                     nQXHLOG100::tStatus2& status);
void setGUIDProperty(iDeviceNode* node, std::uint32_t id, const tGUIDRecord& guid, std::int32_t type,
                     nQXHLOG100::tStatus2& status);

// The first device node, in the tree's order, of one of the three classes above whose property id
// holds the GUID. The search itself never fails on a single node: a node whose property cannot be
// read is passed over. No such node: node stays null and the warning +50002 is reported.
void findNodeByGUID(const nQXVUX100::tGUID& guid, std::uint32_t id, iDeviceNode*& node, nQXHLOG100::tStatus2& status);
void findNodeByGUID(const tGUIDRecord& guid, std::uint32_t id, iDeviceNode*& node, nQXHLOG100::tStatus2& status);
// Finds the node by its device GUID (property 0x4944), then stores the two values as its 32-bit
// properties 3 and 12.
void findNodeByGUID(const nQXVUX100::tGUID& guid, std::uint32_t property3, std::uint32_t property12,
                    iDeviceNode*& node, nQXHLOG100::tStatus2& status);

}  // namespace nDubTree
