// The module-wide records a topography shares between all its objects and all its boards: the route
// graph (built at the first reference, freed at the last) and the node table (parsed for the first
// board's node, freed with the last). Each is plain static storage with no constructor, made at
// load by the topography's initialiser and torn down by the exit list.
#pragma once

#include "source/qxkavr/routing/routingTables.h"

#include <qx/dub/sync.h>
#include <qx/gox/routing.h>
#include <qx/hlog/tStatus2.h>

#include <cstdint>

namespace nQXVEXOR100 {

struct tGraphRecord {
    std::int32_t creationCode;  // result of making the lock at load
    iSync* lock;
    nQXGOX210::tGraph* graph;
    void* auxiliary;
    std::uint64_t references;
};

struct tNodeTableRecord {
    std::int32_t creationCode;
    iSync* lock;
    const nQXGOX210::tNodeRecord* table;
    void* auxiliary;
    std::uint64_t references;  // nodes alive, and acquisitions in progress
};

// What one topography is: its class name, node number, tables, terminal-set names and records.
struct tTopographyDescriptor {
    const char* className;
    std::uint32_t nodeNumber;
    const nRoutingTables::tTopographyTables* tables;
    const char* const* terminalSetNames;  // 32 entries and a null
    tGraphRecord* graph;
    tNodeTableRecord* nodes;
};

// The terminal-set name tables: eight topographies share one; the Solvander one has no "APFI1".
extern const char* const kTerminalSetNames[33];
extern const char* const kSolvanderTerminalSetNames[33];

namespace nTopographyRecord {

// Makes both locks (their results kept in the records) and queues the tear-down on the exit list;
// a tear-down that cannot be queued is done at once and reported to the load step.
void initialise(const tTopographyDescriptor& topography);
// Closes the locks and frees what is still referenced.
void tearDown(const tTopographyDescriptor& topography);

// Reference counting of the graph, under its lock; the first reference builds the graph. A build
// that fails gives its reference back, so the next caller builds again.
void addReference(const tTopographyDescriptor& topography, std::int32_t& code);
void releaseReference(const tTopographyDescriptor& topography, std::int32_t& code);
// The same for the node table; a parse that fails gives its reference back.
const nQXGOX210::tNodeRecord* acquireNodeTable(const tTopographyDescriptor& topography, nQXHLOG100::tStatus2& status);
void releaseNodeTable(const tTopographyDescriptor& topography, nQXHLOG100::tStatus2& status);

}  // namespace nTopographyRecord

}  // namespace nQXVEXOR100
