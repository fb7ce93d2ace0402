// Routing library: route graphs and node tables built from compressed tables, the routing device
// node of a bound board, the node registry by device GUID, terminal reservations, and a router that
// plans a route on a device's graph and realises it through the device's routables.
//
// Table forms (the build-time tool in tools/routingtables writes them; its README has the layouts):
// each table is a zlib stream with its inflated size and a list of u32 index words that locate its
// sections. A stream that does not inflate to exactly its size, or index words that do not locate
// the sections of what it inflated to, is refused with kTableMismatch and nothing is kept.
#pragma once

#include <qx/gox/iRoutableResource.h>
#include <qx/gox/iTopography.h>
#include <qx/hlog/tStatus2.h>
#include <qx/vux/tGUID.h>

#include <cstddef>
#include <cstdint>

class iDeviceNode;

namespace nQXGOX210 {

using tStatus2 = nQXHLOG100::tStatus2;

inline constexpr std::uint32_t kTableVersion = 0x1004012;
inline constexpr std::uint32_t kSubBlockCount = 12;
inline constexpr std::uint32_t kTerminalSetCount = 32;  // entries of a terminal-set name table, before its null

// The library's own codes.
inline constexpr std::int32_t kTableMismatch = -89130;     // a table does not match its size or index words
inline constexpr std::int32_t kVersionMismatch = -89131;   // a table or node of another version
inline constexpr std::int32_t kTerminalReserved = -89132;  // the terminal is reserved for the device already
inline constexpr std::int32_t kNodeRegistered = -89133;    // the device has a routing node already
inline constexpr std::int32_t kNoNode = -89134;            // the device has no routing node
inline constexpr std::int32_t kNoRoute = -89135;           // no route joins the two terminals on the device
inline constexpr std::int32_t kUnknownTerminal = -89136;   // the graph has no terminal of that name
inline constexpr std::int32_t kNoTopography = -89137;      // the node's topography class could not be used

// One record of a parsed node table: 36 bytes; code and source are what connect receives.
struct tNodeRecord {
    std::uint32_t code;
    std::uint32_t source;
    std::uint32_t reserved[7];
};
static_assert(sizeof(tNodeRecord) == 36, "node-table records are 36 bytes");

// Graph build and free. The terminal-set names (32 entries and a null) are kept by pointer.
tGraph* buildGraph(std::uint32_t version, std::uint32_t inflatedSize, const std::uint8_t* stream,
                   std::uint32_t length, const std::uint32_t* indexWords, std::uint32_t indexCount,
                   const char* const* terminalSetNames, void** auxiliary, std::int32_t& code);
void freeGraph(tGraph* graph, void* auxiliary, std::int32_t& code);

// Node-table parse and free: an array of records, sliced by byte offset by the caller.
const tNodeRecord* parseNodeTable(std::uint32_t version, std::uint32_t inflatedSize, const std::uint8_t* stream,
                                  std::uint32_t length, const std::uint32_t* indexWords, std::uint32_t indexCount,
                                  void** auxiliary, tStatus2& status);
void freeNodeTable(const tNodeRecord* table, void* auxiliary, tStatus2& status);

// What a test reads of a graph.
std::uint32_t graphTerminalCount(const tGraph* graph);
std::uint32_t graphRouteCount(const tGraph* graph);
// Number of graphs and node tables alive.
std::uint32_t liveGraphs();
std::uint32_t liveNodeTables();

// The library's picture of one bound board.
class tRoutingDeviceNode {
public:
    explicit tRoutingDeviceNode(tStatus2& status);
    ~tRoutingDeviceNode();
    tRoutingDeviceNode(const tRoutingDeviceNode&) = delete;
    tRoutingDeviceNode& operator=(const tRoutingDeviceNode&) = delete;

    static void* operator new(std::size_t size, tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    void setVersion(const std::uint32_t* version, tStatus2& status);
    void setClassName(const char* className, tStatus2& status);  // kept by pointer
    void setDeviceTreeNode(iDeviceNode* node, tStatus2& status);
    void setNodeNumber(std::uint32_t number, tStatus2& status);
    void setSubBlockMask(std::uint32_t mask, tStatus2& status);

    struct tSubBlock {
        iRoutableResource* routable;
        const tNodeRecord* records;
        std::uint32_t count;
        std::uint32_t flag;
        bool bound;
    };

    std::uint32_t version() const { return version_; }
    const char* className() const { return className_; }
    iDeviceNode* deviceTreeNode() const { return deviceTreeNode_; }
    std::uint32_t nodeNumber() const { return nodeNumber_; }
    std::uint32_t subBlockMask() const { return mask_; }
    const tSubBlock& subBlock(std::uint32_t index) const { return subBlocks_[index]; }

private:
    friend void addSubBlock(tRoutingDeviceNode*, std::uint32_t, iRoutableResource*, const tNodeRecord*, std::uint32_t,
                            void*, std::uint32_t, tStatus2&);
    std::uint32_t version_;
    const char* className_;
    iDeviceNode* deviceTreeNode_;
    std::uint32_t nodeNumber_;
    std::uint32_t mask_;
    tSubBlock subBlocks_[kSubBlockCount];
};

// Binds a routable and its records to sub-block index (0 to 11); an index above, or a sub-block bound
// already, is refused with -50003 / -50150.
void addSubBlock(tRoutingDeviceNode* node, std::uint32_t index, iRoutableResource* routable,
                 const tNodeRecord* records, std::uint32_t count, void* unused, std::uint32_t flag, tStatus2& status);

// The node registry by device GUID. A second node for a device is refused (kNodeRegistered).
void registerNode(const nQXVUX100::tGUID& device, tRoutingDeviceNode* node, tStatus2& status);
// The device's node, taken out of the registry (null when it has none). The terminals reserved for
// the device leave with it.
tRoutingDeviceNode* removeNode(const nQXVUX100::tGUID& device, tStatus2& status);
// The device's node while registered, or null.
tRoutingDeviceNode* findNode(const nQXVUX100::tGUID& device);
std::uint32_t registeredNodeCount();

// Reserves a terminal for the device in the library's one terminal registry, until the device's
// node leaves; a terminal held already (by route registration or a line reserver) fails with
// kTerminalReserved, an empty name with -50004, no memory with -50352.
void reserveTerminal(const nQXVUX100::tGUID& device, const char* name, std::uint32_t flags, const wchar_t* owner,
                     tStatus2& status);

// The two pass-throughs the registrars forward to: the library's answers for its own use.
std::uintptr_t passThroughA(std::uintptr_t first, std::uintptr_t second);
std::uintptr_t passThroughB(std::uintptr_t first, std::uintptr_t second);

// The router: plans a route from source to destination on the graph of the device's topography
// (taking a reference on a topography object created by the node's class name for the time of the
// call), calls connect on each hop's sub-block routable with the hop's record code and source, then
// commit once on each routable touched, in the order first touched. Stops at the first error.
void route(const nQXVUX100::tGUID& device, const char* source, const char* destination, tStatus2& status);

}  // namespace nQXGOX210
