// The routing tables of the nine topographies through the routing library: each stream inflates to
// its stated size (more than the stream), builds or parses; a corrupted stream, a wrong size or index
// words that do not locate the sections are refused with the library's code and leave nothing.
#include "support/tLeakCheckedTest.h"

#include "source/qxkavr/routing/routingTables.h"

#include <qx/gox/routing.h>

#include <gtest/gtest.h>

#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
namespace nTables = nQXVEXOR100::nRoutingTables;
using nTables::tRoutingTable;

// The size and read test loops over this list alone, so a topography left out of it goes unchecked
// there.
const nTables::tTopographyTables* const kAll[] = {
    &nTables::knovortZenk,
    &nTables::kPXIQuenta,
    &nTables::kPXIZenk,
    &nTables::kPXITarvelSinglePFIPort,
    &nTables::kPXITarvelTwoPFIPort,
    &nTables::kPXISolvander,
    &nTables::kVORTQuenta,
    &nTables::kVORTZenk,
    &nTables::kVORTTarvelSinglePFIPort,
};

// Thirty-three null entries: builds here get a valid array that names no terminal set.
const char* const kSets[33] = {};

// Stream, size and index are passed apart from t so a caller can spoil one of them, while the
// stream length and index count still come from t.
std::int32_t build(const tRoutingTable& t, const std::uint8_t* stream, std::uint32_t size,
                   const std::uint32_t* index) {
    std::int32_t code = 0;
    void* aux = nullptr;
    nQXGOX210::tGraph* graph = nQXGOX210::buildGraph(nQXGOX210::kTableVersion, size, stream, t.length, index,
                                                     t.indexCount, kSets, &aux, code);
    if (graph != nullptr) {
        // A code of 0 alone would let a graph without routes pass.
        EXPECT_GT(nQXGOX210::graphRouteCount(graph), 0u);
        nQXGOX210::freeGraph(graph, aux, code);
    }
    return code;
}

// Returns the bare code, as build does, so one lambda can run either by a flag.
std::int32_t parse(const tRoutingTable& t, const std::uint8_t* stream, std::uint32_t size,
                   const std::uint32_t* index) {
    tStatus2 status;
    void* aux = nullptr;
    const nQXGOX210::tNodeRecord* records = nQXGOX210::parseNodeTable(nQXGOX210::kTableVersion, size, stream,
                                                                      t.length, index, t.indexCount, &aux, status);
    if (records != nullptr) nQXGOX210::freeNodeTable(records, aux, status);
    return status.code;
}

class tRoutingTables : public tLeakCheckedTest {};

TEST_F(tRoutingTables, EachTableInflatesToItsSizeAndReads) {
    for (const auto* tables : kAll) {
        for (const tRoutingTable* t : {&tables->graph, &tables->nodes}) {
            EXPECT_LT(t->length, t->inflatedSize);
        }
        EXPECT_EQ(build(tables->graph, tables->graph.stream, tables->graph.inflatedSize, tables->graph.index), 0);
        EXPECT_EQ(parse(tables->nodes, tables->nodes.stream, tables->nodes.inflatedSize, tables->nodes.index), 0);
    }
    // Both helpers free what they get, so anything still live after all eighteen tables shows
    // here.
    EXPECT_EQ(nQXGOX210::liveGraphs(), 0u);
    EXPECT_EQ(nQXGOX210::liveNodeTables(), 0u);
}

// Each spoilt form of either table is refused with the library's own code, and nothing is kept.
TEST_F(tRoutingTables, SpoiltTablesAreRefused) {
    const nTables::tTopographyTables& tables = nTables::kPXIQuenta;
    for (const tRoutingTable* t : {&tables.graph, &tables.nodes}) {
        const bool graph = t == &tables.graph;
        auto run = [&](const std::uint8_t* stream, std::uint32_t size, const std::uint32_t* index) {
            return graph ? build(*t, stream, size, index) : parse(*t, stream, size, index);
        };
        std::vector<std::uint8_t> corrupt(t->stream, t->stream + t->length);
        // XOR with a nonzero value changes the byte whatever it held (0x00 becomes 0x5A, 0x5A
        // becomes 0x00), and the stream keeps its length.
        corrupt[corrupt.size() / 2] ^= 0x5A;
        std::vector<std::uint32_t> index(t->index, t->index + t->indexCount);
        std::vector<std::uint32_t> outOfRange = index;
        // Lands past the end of the inflated data: a size of 3600 gives 3636. The index needs at
        // least two words.
        outOfRange[1] = t->inflatedSize + 36;
        std::vector<std::uint32_t> shifted = index;
        // Moves the last word back instead of past the end: 720 becomes 719 for a graph, 684 for
        // nodes. The word is unsigned, so one smaller than the step would wrap.
        shifted.back() -= graph ? 1 : 36;
        struct tCase {
            const char* what;
            const std::uint8_t* stream;
            std::uint32_t size;
            const std::uint32_t* index;
        };
        // Each case spoils one argument and keeps the others good, so a refusal points to that
        // argument. The pointers borrow from the vectors above, which must stay unchanged until
        // the loop ends.
        const tCase cases[] = {
            {"corrupted stream", corrupt.data(), t->inflatedSize, index.data()},
            {"size one short", t->stream, t->inflatedSize - 1, index.data()},
            {"size one long", t->stream, t->inflatedSize + 1, index.data()},
            {"index word out of range", t->stream, t->inflatedSize, outOfRange.data()},
            {"index word off its section", t->stream, t->inflatedSize, shifted.data()},
        };
        for (const tCase& c : cases) {
            SCOPED_TRACE(std::string(graph ? "graph: " : "nodes: ") + c.what);
            EXPECT_EQ(run(c.stream, c.size, c.index), nQXGOX210::kTableMismatch);
        }
    }
    // The helpers free only a non-null result, so anything a refused load kept would still be
    // counted here.
    EXPECT_EQ(nQXGOX210::liveGraphs(), 0u);
    EXPECT_EQ(nQXGOX210::liveNodeTables(), 0u);
}

}  // namespace
}  // namespace qxtest
