/*
 * Builds a topography's graph and node table on demand from the compressed tables and counts their
 * users. Acquiring and releasing follow one path: take locks the record, the count and pointers
 * are changed, and give unlocks it. Graph and node table have separate locks and counts, so work
 * on one does not hold up the other. The initialise step must come before any use, and tearDown
 * must come after the last, because it changes the records without locking them.
 */
#include "source/qxkavr/routing/tTopographyRecord.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tStatusRef.h"
#include "yqMain/exitList.h"
#include "yqMain/yqMain.h"

namespace nQXVEXOR100 {

// Fills the positions without a terminal set, so that the names after them keep their bit numbers.
#define QX_NOT_A_SET "GOXThisIsNotATerminalSet"
// An entry's position is its bit in the sub-block mask, so "TRIGBUS" is bit 13 and "GOXSTARTRIG"
// bit 30. The graph is built with the same table, so moving an entry affects both.
const char* const kTerminalSetNames[33] = {
    "AI",         "AO",         "APFI0",       "APFI1",      "ATRIG",         "CTR0",          "CTR1",
    "CTR2",       "CTR3",       "DI",          "DO",         "IT0",           "IT1",           "TRIGBUS",
    QX_NOT_A_SET, QX_NOT_A_SET, QX_NOT_A_SET,  QX_NOT_A_SET, QX_NOT_A_SET,    QX_NOT_A_SET,    QX_NOT_A_SET,
    QX_NOT_A_SET, QX_NOT_A_SET, QX_NOT_A_SET,  QX_NOT_A_SET, "GOXDSTARTRIGC", "GOXDSTARTRIGB", "GOXDSTARTRIGA",
    QX_NOT_A_SET, QX_NOT_A_SET, "GOXSTARTRIG", QX_NOT_A_SET, nullptr,
};
// Without "APFI1" the names from "ATRIG" to "TRIGBUS" sit one bit lower than in the table above,
// with "TRIGBUS" at 12; the extra placeholder keeps the GOX names at 25 to 27 and 30.
const char* const kSolvanderTerminalSetNames[33] = {
    "AI",         "AO",         "APFI0",       "ATRIG",      "CTR0",          "CTR1",          "CTR2",
    "CTR3",       "DI",         "DO",          "IT0",        "IT1",           "TRIGBUS",       QX_NOT_A_SET,
    QX_NOT_A_SET, QX_NOT_A_SET, QX_NOT_A_SET,  QX_NOT_A_SET, QX_NOT_A_SET,    QX_NOT_A_SET,    QX_NOT_A_SET,
    QX_NOT_A_SET, QX_NOT_A_SET, QX_NOT_A_SET,  QX_NOT_A_SET, "GOXDSTARTRIGC", "GOXDSTARTRIGB", "GOXDSTARTRIGA",
    QX_NOT_A_SET, QX_NOT_A_SET, "GOXSTARTRIG", QX_NOT_A_SET, nullptr,
};
#undef QX_NOT_A_SET

namespace nTopographyRecord {

namespace {

constexpr iSync::tParam kLockParameters{iSync::kVersion, iSync::kLock, 0, 0, 0};

// Gives tearDown the signature of an exit handler and restores the const that was cast away for
// queuing.
void tearDownEntry(void* argument) { tearDown(*static_cast<const tTopographyDescriptor*>(argument)); }

// Takes the record's lock with the caller's code as its result; false (lock not held) on an error.
template <class tRecord> bool take(tRecord& record, std::int32_t& code) {
    // A lock that could not be made at load is reported here, to each caller that needs it.
    nQXQuarl000::tStatusRef(code).merge(record.creationCode);
    // An error the caller brought along also ends here, before any count changes. A null lock
    // without an error means the record is not initialised or already torn down.
    if (code < 0 || record.lock == nullptr) {
        if (code >= 0) code = nQXQuarl000::nStatusCode::kMissingObject;
        return false;
    }
    record.lock->lock(kSyncWaitForever, &code);
    return true;
}

// Lets go of the lock take took; what the unlock reports reaches no caller.
template <class tRecord> void give(tRecord& record) {
    std::int32_t unlockCode = 0;
    record.lock->unlock(&unlockCode);
}

// Counts one reference down: true when it was the last, whose holder frees what the record built.
template <class tRecord> bool dropReference(tRecord& record) {
    // Going from 2 to 1 gives false and from 1 to 0 true; at 0 the count stays put, since the
    // unsigned value would otherwise wrap round.
    return record.references != 0 && --record.references == 0;
}

}  // namespace

void initialise(const tTopographyDescriptor& topography) {
    tGraphRecord& graph = *topography.graph;
    tNodeTableRecord& nodes = *topography.nodes;
    graph = {};
    nodes = {};
    // Failing to make a lock does not stop the load; the code stays in the record until take hands
    // it on.
    graph.lock = syncOpen(kLockParameters, &graph.creationCode);
    nodes.lock = syncOpen(kLockParameters, &nodes.creationCode);
    // The handler keeps a pointer to the descriptor, which must therefore live until the exit list
    // has run, as the static ones do.
    if (registerExitHandler(&tearDownEntry, const_cast<tTopographyDescriptor*>(&topography), moduleExitList()) != 0) {
        tearDown(topography);
        reportInitialiserFailure(nQXQuarl000::nStatusCode::kOutOfMemory);
    }
}

// The null checks and the clearing at the end make a second call harmless. Afterwards take answers
// with a missing-object code, as the locks are null.
void tearDown(const tTopographyDescriptor& topography) {
    tGraphRecord& graph = *topography.graph;
    tNodeTableRecord& nodes = *topography.nodes;
    if (graph.lock != nullptr) {
        syncClose(graph.lock, nullptr);
        graph.lock = nullptr;
    }
    // A count still above zero means some holder never released, so the graph is freed here; at
    // zero the last release has already freed it.
    if (graph.references != 0) {
        std::int32_t own = 0;
        nQXGOX210::freeGraph(graph.graph, graph.auxiliary, own);
    }
    if (nodes.lock != nullptr) {
        syncClose(nodes.lock, nullptr);
        nodes.lock = nullptr;
    }
    if (nodes.references != 0) {
        nQXHLOG100::tStatus2 own;
        nQXGOX210::freeNodeTable(nodes.table, nodes.auxiliary, own);
    }
    graph = {};
    nodes = {};
}

void addReference(const tTopographyDescriptor& topography, std::int32_t& code) {
    tGraphRecord& record = *topography.graph;
    if (!take(record, code)) return;
    // The count rises under the lock, so only the caller that finds 0 builds; others wait in take
    // and then find the graph ready.
    if (record.references++ == 0) {
        const nRoutingTables::tRoutingTable& table = topography.tables->graph;
        record.graph = nQXGOX210::buildGraph(nQXGOX210::kTableVersion, table.inflatedSize, table.stream, table.length,
                                             table.index, table.indexCount, topography.terminalSetNames,
                                             &record.auxiliary, code);
        if (record.graph == nullptr) {
            // A null graph without an error code would look like success to the caller.
            if (code >= 0) code = nQXQuarl000::nStatusCode::kOutOfMemory;
            record.references = 0;  // the next caller builds again
        }
    }
    give(record);
}

// Needs a code without an error on entry: take refuses otherwise and the reference stays counted.
void releaseReference(const tTopographyDescriptor& topography, std::int32_t& code) {
    tGraphRecord& record = *topography.graph;
    if (!take(record, code)) return;
    if (dropReference(record)) {
        nQXGOX210::freeGraph(record.graph, record.auxiliary, code);
        // Cleared because getTopography reads this pointer directly: between the last release and
        // the next build it returns null, not a freed graph.
        record.graph = nullptr;
        record.auxiliary = nullptr;
    }
    give(record);
}

const nQXGOX210::tNodeRecord* acquireNodeTable(const tTopographyDescriptor& topography,
                                               nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return nullptr;
    tNodeTableRecord& record = *topography.nodes;
    // The lock reports through a plain code while the parser uses tStatus2, so a failure to lock
    // is merged across by hand.
    std::int32_t code = 0;
    if (!take(record, code)) {
        nQXQuarl000::tStatusRef(status).merge(code);
        return nullptr;
    }
    if (record.references++ == 0) {
        const nRoutingTables::tRoutingTable& table = topography.tables->nodes;
        record.table =
            nQXGOX210::parseNodeTable(nQXGOX210::kTableVersion, table.inflatedSize, table.stream, table.length,
                                      table.index, table.indexCount, &record.auxiliary, status);
        if (record.table == nullptr) {
            if (status.isNotFatal()) nQXQuarl000::tStatusRef(status).merge(nQXQuarl000::nStatusCode::kOutOfMemory);
            record.references = 0;  // the next board parses again
        }
    }
    // Read while the lock is held; after give, another thread may change the record. The caller's
    // own reference keeps the table itself alive.
    const nQXGOX210::tNodeRecord* table = record.table;
    give(record);
    return status.isFatal() ? nullptr : table;
}

void releaseNodeTable(const tTopographyDescriptor& topography, nQXHLOG100::tStatus2& status) {
    // A fatal status on entry leaves the reference counted, so callers cleaning up after an error
    // pass a fresh status.
    if (status.isFatal()) return;
    tNodeTableRecord& record = *topography.nodes;
    std::int32_t code = 0;
    if (!take(record, code)) {
        nQXQuarl000::tStatusRef(status).merge(code);
        return;
    }
    if (dropReference(record)) {
        nQXGOX210::freeNodeTable(record.table, record.auxiliary, status);
        record.table = nullptr;
        record.auxiliary = nullptr;
    }
    give(record);
}

}  // namespace nTopographyRecord

}  // namespace nQXVEXOR100
