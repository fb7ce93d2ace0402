#include "qxyorrel/mxp/nDubTree.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

#include <cstddef>
#include <cstring>
#include <new>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nDubTree {
namespace {

using nQXHLOG100::tStatus2;
using tGUIDBytes = std::uint8_t[nQXVUX100::tGUID::kSize];

constexpr nQXQuarl000::tReportSource kSource("qxyorrel/mxp/nDubTree");
constexpr std::uint32_t kAllocationFlags = 4;

// The device node's properties that the extended search writes, as 32-bit values of type 0.
constexpr std::uint32_t kValueProperty3 = 3;
constexpr std::uint32_t kValueProperty12 = 12;
constexpr std::int32_t kValueType = 0;

// The platform reports into a bare code, which reaches the status without a source location.
void merge(std::int32_t code, tStatus2& status) { status.setCode(code, "", "", 0); }

bool carriesDeviceGUID(std::uint32_t nodeClass) {
    return nodeClass == kDaqNodeClass || nodeClass == kDaqxNodeClass || nodeClass == kUserNodeClass;
}

// Writes {type, size, data} as the node's property id, through a record built for the call.
void writeProperty(iDeviceNode* node, std::uint32_t id, std::int32_t type, const void* data, std::size_t size,
                   tStatus2& status) {
    std::int32_t code = 0;
    void* memory = _memNewUsingCRT(sizeof(tDevicePropertyRecord) + size, kAllocationFlags, &code);
    if (memory != nullptr) {
        auto* record = new (memory) tDevicePropertyRecord{type, static_cast<std::int32_t>(size)};
        rokaCopyMemory(data, record->data(), size, 0, 0);
        node->writeProperty(id, record, &code);
        _memDelete(memory);
    }
    merge(code, status);
}

void setGUID(iDeviceNode* node, std::uint32_t id, const void* guid, std::int32_t type, tStatus2& status) {
    if (status.isFatal()) return;
    if (node == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, 156);
        return;
    }
    writeProperty(node, id, type, guid, nQXVUX100::tGUID::kSize, status);
}

void setValueProperty(iDeviceNode* node, std::uint32_t id, std::uint32_t value, tStatus2& status) {
    if (status.isFatal()) return;
    // Little-endian, as the platform reads a 32-bit property.
    std::uint8_t bytes[4];
    for (std::size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    writeProperty(node, id, kValueType, bytes, sizeof bytes, status);
}

// The tree's device nodes in tree order, copied into an array of the caller's before any node is
// asked; count 0 when there are none or there is no tree.
iDeviceNode** copyDeviceNodes(std::uint32_t& count, tStatus2& status) {
    count = 0;
    iDeviceTree* tree = iDeviceTree::getDeviceTree();
    if (tree == nullptr) return nullptr;
    std::int32_t code = 0;
    const std::uint32_t listed = tree->listNodes(iDeviceTree::kDeviceNodeKind, nullptr, 0, &code);
    iDeviceNode** nodes = nullptr;
    if (listed != 0)
        nodes = static_cast<iDeviceNode**>(_memNewUsingCRT(listed * sizeof *nodes, kAllocationFlags, &code));
    if (nodes != nullptr) {
        const std::uint32_t copied = tree->listNodes(iDeviceTree::kDeviceNodeKind, nodes, listed, &code);
        count = copied < listed ? copied : listed;
    }
    merge(code, status);
    return nodes;
}

void findNode(const std::uint8_t* guid, std::uint32_t id, iDeviceNode*& node, tStatus2& status) {
    node = nullptr;
    if (status.isFatal()) return;
    std::uint32_t count = 0;
    iDeviceNode** nodes = copyDeviceNodes(count, status);
    // A list that could not be copied is the caller's error (out of memory), not "no node".
    if (status.isFatal()) {
        _memDelete(nodes);
        return;
    }

    for (std::uint32_t i = 0; i < count && node == nullptr; ++i) {
        // The caller's status holds no error here, so a fresh status answers as a copy of it would;
        // it is dropped after each node, so no error of a single node reaches the caller.
        tStatus2 local;
        std::int32_t code = 0;
        const std::uint32_t nodeClass = nodes[i]->getClassCode(&code);
        if (code < 0 || !carriesDeviceGUID(nodeClass)) continue;
        tGUIDBytes found = {};
        getGUIDProperty(nodes[i], id, found, local);
        if (local.isNotFatal() && std::memcmp(found, guid, sizeof found) == 0) node = nodes[i];
    }
    _memDelete(nodes);
    if (node == nullptr) kSource.report(status, nStatusCode::kNodeNotFound, 214);
}

}  // namespace

void getGUIDProperty(iDeviceNode* node, std::uint32_t id, tGUIDBytes& guid, tStatus2& status) {
    if (status.isFatal()) return;
    if (node == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, 131);
        return;
    }
    std::int32_t code = 0;
    tDevicePropertyRecord* record = node->readProperty(id, &code);
    merge(code, status);
    // A property of any other size is no GUID: refused as absent, and never read past its end.
    const bool whole = record != nullptr && record->size == static_cast<std::int32_t>(sizeof guid);
    if (whole) rokaCopyMemory(record->data(), guid, sizeof guid, 0, 0);
    _memDelete(record);
    if (!whole && status.isNotFatal()) kSource.report(status, nStatusCode::kItemAbsent, 141);
}

void getGUIDProperty(iDeviceNode* node, std::uint32_t id, nQXVUX100::tGUID& guid, tStatus2& status) {
    tGUIDBytes bytes = {};
    getGUIDProperty(node, id, bytes, status);
    if (status.isNotFatal()) guid.setBytes(bytes);
}

void getGUIDProperty(iDeviceNode* node, std::uint32_t id, tGUIDRecord& guid, tStatus2& status) {
    tGUIDBytes bytes = {};
    getGUIDProperty(node, id, bytes, status);
    if (status.isNotFatal()) rokaCopyMemory(bytes, &guid, sizeof bytes, 0, 0);
}

void setGUIDProperty(iDeviceNode* node, std::uint32_t id, const tGUIDBytes& guid, std::int32_t type,
                     tStatus2& status) {
    setGUID(node, id, guid, type, status);
}

void setGUIDProperty(iDeviceNode* node, std::uint32_t id, const nQXVUX100::tGUID& guid, std::int32_t type,
                     tStatus2& status) {
    setGUID(node, id, guid.getBytes(), type, status);
}

void setGUIDProperty(iDeviceNode* node, std::uint32_t id, const tGUIDRecord& guid, std::int32_t type,
                     tStatus2& status) {
    setGUID(node, id, &guid, type, status);
}

void findNodeByGUID(const nQXVUX100::tGUID& guid, std::uint32_t id, iDeviceNode*& node, tStatus2& status) {
    findNode(guid.getBytes(), id, node, status);
}

void findNodeByGUID(const tGUIDRecord& guid, std::uint32_t id, iDeviceNode*& node, tStatus2& status) {
    tGUIDBytes bytes;
    rokaCopyMemory(&guid, bytes, sizeof bytes, 0, 0);
    findNode(bytes, id, node, status);
}

void findNodeByGUID(const nQXVUX100::tGUID& guid, std::uint32_t property3, std::uint32_t property12,
                    iDeviceNode*& node, tStatus2& status) {
    findNodeByGUID(guid, kDeviceGUIDProperty, node, status);
    if (node == nullptr) return;
    setValueProperty(node, kValueProperty3, property3, status);
    setValueProperty(node, kValueProperty12, property12, status);
}

}  // namespace nDubTree
