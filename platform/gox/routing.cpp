// Routing library: graphs and node tables, routing device nodes and their registry, terminal
// reservations and the router.
#include "tables.h"

#include "../statusCodes.h"

#include <qx/dub/memory.h>
#include <qx/gox/terminalRegistry.h>
#include <qx/vux/tClass.h>

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

void* nQXGOX210::iTopography::___classID = nullptr;
// route() hands the address of this pointer to the dynamic cast to name the wanted interface.
void* nQXGOX230::iReferenceCountingTopography::___classID = nullptr;

namespace nQXGOX210 {

namespace {

constexpr const char* kFile = "gox/routing";

// The first error wins: a status that already holds a negative code keeps it, and a code that is
// not negative is not recorded.
void reportError(tStatus2& status, std::int32_t code, std::uint32_t line) {
    if (status.code < 0 || code >= 0) return;
    nQXHLOG100::tStatus2::_setCode(&status, code, "gox", kFile, line, nullptr);
}

struct tRegisteredNode {
    nQXVUX100::tGUID device;
    tRoutingDeviceNode* node;
};

// Covers the list, not the nodes in it. The list does not own them: removeNode() hands the pointer
// back without deleting it.
std::mutex gRegistryLock;
std::vector<tRegisteredNode> gNodes;  // under gRegistryLock

}  // namespace

// On success the inflated data goes out through auxiliary, and the caller gives it back to
// freeGraph() together with the graph. When readGraph() fails the data is freed here, so the
// caller has nothing to clean up.
tGraph* buildGraph(std::uint32_t version, std::uint32_t inflatedSize, const std::uint8_t* stream,
                   std::uint32_t length, const std::uint32_t* indexWords, std::uint32_t indexCount,
                   const char* const* terminalSetNames, void** auxiliary, std::int32_t& code) {
    if (code < 0) return nullptr;
    if (version != kTableVersion) {
        code = kVersionMismatch;
        return nullptr;
    }
    std::uint8_t* data = inflateTable(inflatedSize, stream, length, code);
    if (data == nullptr) return nullptr;
    tGraph* graph = readGraph(data, inflatedSize, indexWords, indexCount, terminalSetNames, code);
    if (graph == nullptr) {
        _memDelete(data);
        return nullptr;
    }
    if (auxiliary != nullptr) *auxiliary = data;
    return graph;
}

void freeGraph(tGraph* graph, void* auxiliary, std::int32_t& code) {
    (void)code;
    // A null graph ends the call before auxiliary is looked at, so the two must be passed as the
    // pair that buildGraph() produced.
    if (graph == nullptr) return;
    freeGraphParts(graph);
    countGraphFreed();
    _memDelete(auxiliary);
}

// Node-table content: u32 magic, u32 record count, the 36-byte records. Index words: the byte offset
// in the records of each of the twelve sub-block slices, then the records' end.
const tNodeRecord* parseNodeTable(std::uint32_t version, std::uint32_t inflatedSize, const std::uint8_t* stream,
                                  std::uint32_t length, const std::uint32_t* indexWords, std::uint32_t indexCount,
                                  void** auxiliary, tStatus2& status) {
    if (status.isFatal()) return nullptr;
    if (version != kTableVersion) {
        reportError(status, kVersionMismatch, 120);
        return nullptr;
    }
    std::int32_t code = 0;
    std::uint8_t* data = inflateTable(inflatedSize, stream, length, code);
    if (data == nullptr) {
        reportError(status, code, 125);
        return nullptr;
    }
    std::uint32_t records = 0;
    // The size is tested first because the magic and the record count are read from the first 8
    // bytes.
    bool matches = inflatedSize >= 8 && indexWords != nullptr && indexCount == kSubBlockCount + 1;
    if (matches) {
        std::uint32_t magic;
        std::memcpy(&magic, data, 4);
        std::memcpy(&records, data + 4, 4);
        // The ull suffix makes the product 64 bits wide, so a huge record count cannot wrap round
        // to a matching size. Two records need an inflated size of 8 + 72 = 80.
        matches = magic == kNodeMagic && inflatedSize - 8 == records * 36ull;
    }
    // Each word must fall on a record boundary within the table, the first must be 0 and none may
    // be lower than the one before. Words 0, 36, 36, 108 thus describe slices of 1, 0 and 2
    // records.
    for (std::uint32_t i = 0; matches && i < indexCount; ++i) {
        const std::uint32_t word = indexWords[i];
        matches = word % sizeof(tNodeRecord) == 0 && word <= records * sizeof(tNodeRecord) &&
                  (i == 0 ? word == 0 : word >= indexWords[i - 1]);
    }
    // The last word must be the end of the records, so the slices together cover the whole table.
    if (matches) matches = indexWords[kSubBlockCount] == records * sizeof(tNodeRecord);
    if (!matches) {
        _memDelete(data);
        reportError(status, kTableMismatch, 140);
        return nullptr;
    }
    if (auxiliary != nullptr) *auxiliary = data;
    countNodeTable(+1);
    // The result points into the inflated buffer, past its 8-byte header, so it is valid only
    // until that buffer is freed.
    return reinterpret_cast<const tNodeRecord*>(data + 8);
}

void freeNodeTable(const tNodeRecord* table, void* auxiliary, tStatus2& status) {
    (void)status;
    if (table == nullptr) return;
    countNodeTable(-1);
    // Frees the buffer from its start; the table pointer itself lies 8 bytes inside and is not
    // what was allocated.
    _memDelete(auxiliary);
}

tRoutingDeviceNode::tRoutingDeviceNode(tStatus2& status)
    : version_(0), className_(nullptr), deviceTreeNode_(nullptr), nodeNumber_(0), mask_(0), subBlocks_() {
    (void)status;
}

tRoutingDeviceNode::~tRoutingDeviceNode() = default;

// Being noexcept, this form may return null, and the new expression then skips the constructor and
// yields null. A failed allocation that brings no code of its own is reported as kOutOfMemory.
void* tRoutingDeviceNode::operator new(std::size_t size, tStatus2& status) noexcept {
    if (status.isFatal()) return nullptr;
    std::int32_t code = 0;
    void* memory = _memNewUsingCRT(size, 0, &code);
    if (memory == nullptr) reportError(status, code < 0 ? code : qxstatus::kOutOfMemory, 175);
    return memory;
}

void tRoutingDeviceNode::operator delete(void* memory) noexcept { _memDelete(memory); }

void tRoutingDeviceNode::setVersion(const std::uint32_t* version, tStatus2& status) {
    if (status.isFatal()) return;
    if (version == nullptr || *version != kTableVersion) return reportError(status, kVersionMismatch, 183);
    version_ = *version;
}
void tRoutingDeviceNode::setClassName(const char* className, tStatus2& status) {
    if (status.isFatal()) return;
    if (className == nullptr) return reportError(status, qxstatus::kNullArgument, 188);
    // Stores the pointer, not the text, so the string must stay valid for as long as route() may
    // read it from the node.
    className_ = className;
}
void tRoutingDeviceNode::setDeviceTreeNode(iDeviceNode* node, tStatus2& status) {
    if (status.isFatal()) return;
    deviceTreeNode_ = node;
}
void tRoutingDeviceNode::setNodeNumber(std::uint32_t number, tStatus2& status) {
    if (status.isFatal()) return;
    nodeNumber_ = number;
}
void tRoutingDeviceNode::setSubBlockMask(std::uint32_t mask, tStatus2& status) {
    if (status.isFatal()) return;
    mask_ = mask;
}

void addSubBlock(tRoutingDeviceNode* node, std::uint32_t index, iRoutableResource* routable,
                 const tNodeRecord* records, std::uint32_t count, void* unused, std::uint32_t flag,
                 tStatus2& status) {
    (void)unused;
    if (status.isFatal()) return;
    if (node == nullptr) return reportError(status, qxstatus::kNullArgument, 210);
    if (index >= kSubBlockCount) return reportError(status, qxstatus::kOutOfRange, 211);
    tRoutingDeviceNode::tSubBlock& block = node->subBlocks_[index];
    // A sub-block is bound once; a second call for the same index is an error and leaves the first
    // binding as it was.
    if (block.bound) return reportError(status, qxstatus::kInvalidArgument, 213);
    if (records == nullptr && count != 0) return reportError(status, qxstatus::kNullArgument, 214);
    // The records are not copied, so their table must outlive the node's use in routing. A null
    // routable is accepted here, and usable() then turns down every hop through that sub-block.
    block = {routable, records, count, flag, true};
}

void registerNode(const nQXVUX100::tGUID& device, tRoutingDeviceNode* node, tStatus2& status) {
    if (status.isFatal()) return;
    if (node == nullptr) return reportError(status, qxstatus::kNullArgument, 220);
    // The search and the insertion share one hold of the lock, so two threads cannot both register
    // the same device.
    std::lock_guard<std::mutex> hold(gRegistryLock);
    for (const tRegisteredNode& entry : gNodes)
        if (entry.device == device) return reportError(status, kNodeRegistered, 223);
    gNodes.push_back({device, node});
}

tRoutingDeviceNode* removeNode(const nQXVUX100::tGUID& device, tStatus2& status) {
    if (status.isFatal()) return nullptr;
    tRoutingDeviceNode* node = nullptr;
    {
        std::lock_guard<std::mutex> hold(gRegistryLock);
        for (auto it = gNodes.begin(); it != gNodes.end(); ++it)
            if (it->device == device) {
                node = it->node;
                gNodes.erase(it);
                break;
            }
    }
    // Done after the registry lock is dropped, so the terminal registry is not called with it
    // held. This gives back what reserveTerminal() took for the device. A device that was not
    // registered yields null, no error, and keeps its reservations.
    if (node != nullptr) terminalRegistry().releaseDevice(device, tTerminalHolder::kRouteRegistration);
    return node;
}

// The lock ends with the call, so the caller must see to it that the node is not removed and
// deleted while the pointer is in use.
tRoutingDeviceNode* findNode(const nQXVUX100::tGUID& device) {
    std::lock_guard<std::mutex> hold(gRegistryLock);
    for (const tRegisteredNode& entry : gNodes)
        if (entry.device == device) return entry.node;
    return nullptr;
}

std::uint32_t registeredNodeCount() {
    std::lock_guard<std::mutex> hold(gRegistryLock);
    return static_cast<std::uint32_t>(gNodes.size());
}

void reserveTerminal(const nQXVUX100::tGUID& device, const char* name, std::uint32_t flags, const wchar_t* owner,
                     tStatus2& status) {
    (void)flags;
    (void)owner;
    if (status.isFatal()) return;
    if (name == nullptr || name[0] == '\0') return reportError(status, qxstatus::kNullArgument, 250);
    // Reserves under the same holder kind that removeNode() releases.
    switch (terminalRegistry().reserve(device, name, tTerminalHolder::kRouteRegistration)) {
    case iTerminalRegistry::tResult::kHeld: return reportError(status, kTerminalReserved, 252);
    case iTerminalRegistry::tResult::kNoMemory: return reportError(status, qxstatus::kOutOfMemory, 253);
    default: return;
    }
}

// Sum and exclusive or of the arguments: 6 and 3 give 9 here and 5 below.
std::uintptr_t passThroughA(std::uintptr_t first, std::uintptr_t second) { return first + second; }
std::uintptr_t passThroughB(std::uintptr_t first, std::uintptr_t second) { return first ^ second; }

namespace {

// Returns the terminal's index, or -1 when the name is unknown or its set is outside the mask. The
// first terminal with the name decides; later ones are not tried.
std::int32_t findTerminal(const tGraph& graph, const char* name, std::uint32_t mask) {
    const std::size_t length = std::strlen(name);
    for (std::uint32_t t = 0; t < graph.terminalCount; ++t) {
        const tGraph::tTerminal& term = graph.terminals[t];
        if (term.length != length || std::memcmp(term.name, name, length) != 0) continue;
        // Set 0xFF passes with any mask. Other sets need their bit, so mask 0x5 admits sets 0 and
        // 2; sets from 32 up are refused before the shift, which is undefined for a 32-bit value
        // at that width.
        if (term.set != 0xFF && (term.set >= 32 || (mask & (1u << term.set)) == 0)) return -1;
        return static_cast<std::int32_t>(t);
    }
    return -1;
}

// A hop is usable when its sub-block is bound to a routable with the hop's record and the terminal it
// leads to belongs to a terminal set of the node's mask.
bool usable(const tGraph& graph, const tRoutingDeviceNode& node, const tGraph::tRoute& hop) {
    const tRoutingDeviceNode::tSubBlock& block = node.subBlock(hop.subBlock);
    // The record index is checked here, which lets realise() index block.records without a test of
    // its own.
    if (!block.bound || block.routable == nullptr || hop.record >= block.count) return false;
    const std::uint8_t set = graph.terminals[hop.destination].set;
    return set == 0xFF || (set < 32 && (node.subBlockMask() & (1u << set)) != 0);
}

// Searches for a path with the fewest hops, connects its hops from source to destination, then
// commits each routable involved once. An error during the connects returns before any commit;
// hops already connected are not undone here.
void realise(const tGraph& graph, const tRoutingDeviceNode& node, const char* source, const char* destination,
             tStatus2& status) {
    const std::int32_t from = findTerminal(graph, source, node.subBlockMask());
    const std::int32_t to = findTerminal(graph, destination, node.subBlockMask());
    if (from < 0 || to < 0) return reportError(status, kUnknownTerminal, 290);
    // Breadth first over the terminals; reached[t] holds the route that first reached t.
    std::vector<std::int32_t> reached(graph.terminalCount, -1);
    std::vector<std::uint32_t> queue{static_cast<std::uint32_t>(from)};
    std::vector<bool> seen(graph.terminalCount, false);
    // When source and destination are the same terminal this ends the search at once, the path
    // stays empty and nothing is connected.
    seen[from] = true;
    for (std::size_t head = 0; head < queue.size() && !seen[to]; ++head) {
        for (std::uint32_t r = 0; r < graph.routeCount; ++r) {
            const tGraph::tRoute& hop = graph.routes[r];
            // Terminals already seen are skipped, so each enters the queue at most once and loops
            // in the graph cannot keep the search going.
            if (hop.source != queue[head] || seen[hop.destination] || !usable(graph, node, hop)) continue;
            seen[hop.destination] = true;
            reached[hop.destination] = static_cast<std::int32_t>(r);
            queue.push_back(hop.destination);
        }
    }
    if (!seen[to]) return reportError(status, kNoRoute, 305);
    std::vector<std::uint32_t> path;
    // Walks back from the destination, putting each route in front. If route 4 leads from the
    // source to B and route 7 from B to the destination, the path grows from {7} to {4, 7}.
    for (std::int32_t t = to; t != from; t = graph.routes[reached[t]].source) path.insert(path.begin(), reached[t]);
    std::vector<iRoutableResource*> touched;
    for (std::uint32_t r : path) {
        const tGraph::tRoute& hop = graph.routes[r];
        const tRoutingDeviceNode::tSubBlock& block = node.subBlock(hop.subBlock);
        const tNodeRecord& record = block.records[hop.record];
        block.routable->connect(record.code, record.source + hop.sourceOffset, status);
        if (status.isFatal()) return;
        bool known = false;
        // Several hops may share a routable; it is listed at its first use so that it gets one
        // commit, after all connects.
        for (iRoutableResource* routable : touched) known = known || routable == block.routable;
        if (!known) touched.push_back(block.routable);
    }
    for (iRoutableResource* routable : touched) {
        routable->commit(status);
        if (status.isFatal()) return;
    }
}

}  // namespace

// Creates an instance of the topography class named by the device's node, realises the route on
// its graph and deletes the instance again, so no topography is kept between calls.
void route(const nQXVUX100::tGUID& device, const char* source, const char* destination, tStatus2& status) {
    if (status.isFatal()) return;
    if (source == nullptr || destination == nullptr) return reportError(status, qxstatus::kNullArgument, 330);
    tRoutingDeviceNode* node = findNode(device);
    if (node == nullptr) return reportError(status, kNoNode, 332);
    std::int32_t code = 0;
    const nQXVUX100::tClass topographyClass(node->className(), code);
    nQXVUX100::tObject* object = topographyClass.newInstance(code);
    auto* topography = object == nullptr
                           ? nullptr
                           : static_cast<nQXGOX230::iReferenceCountingTopography*>(
                                 object->___TEXHUNDynamicCast(&nQXGOX230::iReferenceCountingTopography::___classID));
    if (topography == nullptr) {
        // The clean-up gets a code of its own, so it cannot overwrite the one reported below. The
        // object may exist here without offering the interface, and this branch returns before the
        // deletion at the end.
        std::int32_t dropped = 0;
        if (object != nullptr) topographyClass.deleteInstance(object, dropped);
        return reportError(status, code < 0 ? code : kNoTopography, 341);
    }
    // The graph is fetched and used between addReference() and releaseReference(). If taking the
    // reference fails, none is released, but the instance is still deleted.
    topography->addReference(code);
    if (code < 0) {
        reportError(status, code, 345);
    } else {
        const tGraph* graph = topography->getTopography();
        if (graph == nullptr) reportError(status, kNoTopography, 348);
        else realise(*graph, *node, source, destination, status);
        topography->releaseReference(code);
    }
    std::int32_t dropped = 0;
    topographyClass.deleteInstance(object, dropped);
}

}  // namespace nQXGOX210
