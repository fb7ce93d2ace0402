// Routing library: inflating the compressed tables and reading the graph and node tables out of them.
#include "tables.h"

#include "../statusCodes.h"

#include <qx/dub/memory.h>

#include <zlib.h>

#include <atomic>
#include <cstring>

namespace nQXGOX210 {

namespace {

std::atomic<std::uint32_t> gLiveGraphs{0};
std::atomic<std::uint32_t> gLiveNodeTables{0};

std::uint32_t readU32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
std::uint16_t readU16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

std::uint8_t* inflateTable(std::uint32_t inflatedSize, const std::uint8_t* stream, std::uint32_t length,
                           std::int32_t& code) {
    if (code < 0) return nullptr;
    if (stream == nullptr || inflatedSize == 0) {
        code = kTableMismatch;
        return nullptr;
    }
    // One byte more than stated, so that a stream that inflates to more is seen.
    auto* buffer = static_cast<std::uint8_t*>(_memNewUsingCRT(inflatedSize + 1u, 0, &code));
    if (buffer == nullptr) {
        if (code >= 0) code = qxstatus::kOutOfMemory;
        return nullptr;
    }
    uLongf produced = inflatedSize + 1u;
    const int result = uncompress(buffer, &produced, stream, length);
    if (result != Z_OK || produced != inflatedSize) {
        _memDelete(buffer);
        code = kTableMismatch;
        return nullptr;
    }
    return buffer;
}

// Graph content: u32 magic, u32 terminal count, u32 route count; the terminals {u8 block, u8 terminal
// set (0xFF: none), u8 name length, name}; the routes {u16 source, u16 destination, u8 sub-block, u8
// record, u16 source offset}. Index words: the terminals' offset (12), the routes' offset, the end, then the
// offset of the first terminal of each block.
tGraph* readGraph(const std::uint8_t* data, std::uint32_t size, const std::uint32_t* index, std::uint32_t count,
                  const char* const* setNames, std::int32_t& code) {
    if (code < 0) return nullptr;
    auto refuse = [&code]() -> tGraph* {
        code = kTableMismatch;
        return nullptr;
    };
    if (size < 12 || index == nullptr || count < 3 || readU32(data) != kGraphMagic) return refuse();
    const std::uint32_t terminals = readU32(data + 4);
    const std::uint32_t routes = readU32(data + 8);
    if (index[0] != 12 || index[2] != size || index[1] > size || size - index[1] != routes * 8ull) return refuse();

    auto* graph = static_cast<tGraph*>(_memNewUsingCRT(sizeof(tGraph), 0, &code));
    if (graph == nullptr) return nullptr;
    graph->terminalCount = terminals;
    graph->routeCount = routes;
    graph->setNames = setNames;
    graph->terminals = static_cast<tGraph::tTerminal*>(
        _memNewUsingCRT(sizeof(tGraph::tTerminal) * (terminals == 0 ? 1 : terminals), 0, &code));
    graph->routes =
        static_cast<tGraph::tRoute*>(_memNewUsingCRT(sizeof(tGraph::tRoute) * (routes == 0 ? 1 : routes), 0, &code));
    if (graph->terminals == nullptr || graph->routes == nullptr) {
        freeGraphParts(graph);
        return nullptr;
    }
    std::uint32_t offset = 12;
    bool sorted = true;
    for (std::uint32_t t = 0; t < terminals; ++t) {
        if (offset + 3 > index[1] || offset + 3u + data[offset + 2] > index[1]) {
            sorted = false;
            break;
        }
        tGraph::tTerminal& term = graph->terminals[t];
        term.offset = offset;
        term.block = data[offset];
        term.set = data[offset + 1];
        term.length = data[offset + 2];
        term.name = reinterpret_cast<const char*>(data + offset + 3);
        if (t > 0 && term.block < graph->terminals[t - 1].block) sorted = false;
        offset += 3u + term.length;
    }
    // Block word b locates the first terminal of block b or above (the routes' offset when none is).
    bool located = sorted && offset == index[1];
    for (std::uint32_t b = 0; located && b + 3 < count; ++b) {
        std::uint32_t expected = index[1];
        for (std::uint32_t t = 0; t < terminals; ++t)
            if (graph->terminals[t].block >= b) {
                expected = graph->terminals[t].offset;
                break;
            }
        located = index[3 + b] == expected;
    }
    if (!located) {
        freeGraphParts(graph);
        return refuse();
    }
    for (std::uint32_t r = 0; r < routes; ++r) {
        const std::uint8_t* p = data + index[1] + 8 * r;
        tGraph::tRoute& route = graph->routes[r];
        route.source = readU16(p);
        route.destination = readU16(p + 2);
        route.subBlock = p[4];
        route.record = p[5];
        route.sourceOffset = readU16(p + 6);
        if (route.source >= terminals || route.destination >= terminals || route.subBlock >= kSubBlockCount) {
            freeGraphParts(graph);
            return refuse();
        }
    }
    ++gLiveGraphs;
    return graph;
}

void freeGraphParts(tGraph* graph) {
    if (graph == nullptr) return;
    _memDelete(graph->terminals);
    _memDelete(graph->routes);
    _memDelete(graph);
}

void countGraphFreed() { --gLiveGraphs; }
void countNodeTable(int delta) { gLiveNodeTables += static_cast<std::uint32_t>(delta); }

std::uint32_t liveGraphs() { return gLiveGraphs.load(); }
std::uint32_t liveNodeTables() { return gLiveNodeTables.load(); }
std::uint32_t graphTerminalCount(const tGraph* graph) { return graph == nullptr ? 0 : graph->terminalCount; }
std::uint32_t graphRouteCount(const tGraph* graph) { return graph == nullptr ? 0 : graph->routeCount; }

}  // namespace nQXGOX210
