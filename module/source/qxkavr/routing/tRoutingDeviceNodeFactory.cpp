/*
 * Builds a board's routing node by setting its identity, taking a reference on the topography's
 * shared node table and giving each sub-block a routable and a slice of that table. A node
 * registered under its GUID holds one table reference until destroyRoutingDeviceNode removes it,
 * deletes it and gives the reference back. Creation and destruction must therefore use the same
 * descriptor. The mask from subBlockMask is computed beforehand and passed in.
 */
#include "source/qxkavr/routing/tRoutingDeviceNodeFactory.h"

#include "qxquarl/status/tStatusRef.h"

#include <cstring>

namespace nQXVEXOR100::nRoutingDeviceNodeFactory {

namespace {

// The node table's slices: byte offset, record count and last argument of each sub-block.
struct tSlice {
    // In bytes, not records: the slices lie end to end at 36 bytes a record, so sub-block 1 starts
    // at 16 * 36 = 576 and sub-block 2 at 576 + 8 * 36 = 864.
    std::uint32_t offset;
    std::uint32_t count;
    std::uint32_t flag;
};
constexpr tSlice kSlices[nQXGOX210::kSubBlockCount] = {
    {0, 16, 0},    {576, 8, 0},   {864, 3, 0},  {972, 10, 0}, {1332, 10, 0}, {1692, 10, 0},
    {2052, 10, 0}, {2412, 10, 0}, {2772, 8, 0}, {3060, 1, 0}, {3096, 2, 0},  {3168, 52, 1},
};
constexpr std::uint32_t kVersion = nQXGOX210::kTableVersion;

}  // namespace

nQXGOX210::tRoutingDeviceNode* createRoutingDeviceNode(const tTopographyDescriptor& topography, iDeviceNode* node,
                                                       const nQXVUX100::tGUID& device, const tRoutables& routables,
                                                       std::uint32_t mask, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return nullptr;
    auto* routingNode = new (status) nQXGOX210::tRoutingDeviceNode(status);
    if (routingNode == nullptr) return nullptr;
    if (status.isFatal()) {
        delete routingNode;
        return nullptr;
    }
    routingNode->setVersion(&kVersion, status);
    routingNode->setClassName(topography.className, status);
    routingNode->setDeviceTreeNode(node, status);
    routingNode->setNodeNumber(topography.nodeNumber, status);
    routingNode->setSubBlockMask(mask, status);
    const nQXGOX210::tNodeRecord* table = nTopographyRecord::acquireNodeTable(topography, status);
    // Noted before the sub-blocks are added, because a later error must give the table reference
    // back while an error up to here leaves none to give.
    const bool acquired = status.isNotFatal();
    for (std::uint32_t i = 0; i < nQXGOX210::kSubBlockCount; ++i) {
        const auto* records = table == nullptr
                                  ? nullptr
                                  : reinterpret_cast<const nQXGOX210::tNodeRecord*>(
                                        reinterpret_cast<const std::uint8_t*>(table) + kSlices[i].offset);
        nQXGOX210::addSubBlock(routingNode, i, routables.bySubBlock[i], records, kSlices[i].count, nullptr,
                               kSlices[i].flag, status);
    }
    if (status.isNotFatal()) nQXGOX210::registerNode(device, routingNode, status);
    if (status.isNotFatal()) return routingNode;
    // The node goes before the table reference, since its sub-blocks were handed pointers into the
    // table.
    delete routingNode;
    if (acquired) {
        // A status of its own: releaseNodeTable does nothing under a fatal one, and the caller's
        // is fatal here.
        nQXHLOG100::tStatus2 own;
        nTopographyRecord::releaseNodeTable(topography, own);
    }
    return nullptr;
}

void destroyRoutingDeviceNode(const tTopographyDescriptor& topography, const nQXVUX100::tGUID& device,
                              nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    nQXGOX210::tRoutingDeviceNode* node = nQXGOX210::removeNode(device, status);
    if (node == nullptr) return;
    delete node;
    // The release runs on a fresh status so that an error from the removal cannot stop it; its
    // result is merged into the caller's afterwards.
    nQXHLOG100::tStatus2 own;
    nTopographyRecord::releaseNodeTable(topography, own);
    nQXQuarl000::tStatusRef(status).merge(own);
}

std::uintptr_t forwardA(std::uintptr_t first, std::uintptr_t second) {
    return nQXGOX210::passThroughA(first, second);
}
std::uintptr_t forwardB(std::uintptr_t first, std::uintptr_t second) {
    return nQXGOX210::passThroughB(first, second);
}

// With kTerminalSetNames, "AI" and "CTR0" give bits 0 and 5, mask 0x21; with
// kSolvanderTerminalSetNames, "CTR0" is entry 4 and the mask is 0x11. A null list gives 0, and a
// repeated name changes nothing.
std::uint32_t subBlockMask(const tTopographyDescriptor& topography, const char* const* names) {
    std::uint32_t mask = 0;
    for (; names != nullptr && *names != nullptr; ++names)
        for (std::uint32_t bit = 0; bit < nQXGOX210::kTerminalSetCount; ++bit)
            if (std::strcmp(*names, topography.terminalSetNames[bit]) == 0) mask |= 1u << bit;
    return mask;
}

}  // namespace nQXVEXOR100::nRoutingDeviceNodeFactory
