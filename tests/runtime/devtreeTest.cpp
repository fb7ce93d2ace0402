// Device-tree helpers: the GUID property of a node in its three forms, writing it, and the search
// for the device node that carries a GUID, over trees that the bench builds per case.
#include "support/tBenchTest.h"
#include "tRuntimeTest.h"

#include "qxyorrel/mxp/nDubTree.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/testbench.h>
#include <qx/dub/deviceTree.h>
#include <qx/dub/memory.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using nQXHLOG100::tStatus2;
using tBytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kID = nDubTree::kDeviceGUIDProperty;
// The search accepts nodes of these three classes.
constexpr std::uint32_t kDaq = 0x20646171;
constexpr std::uint32_t kDaqx = 0x64617178;
constexpr std::uint32_t kUser = 0x75736572;
constexpr std::uint32_t kPci = 0x20706369;  // a device class that carries no device GUID
// Negative, so an error; the tests inject it as the result of a property read.
constexpr std::int32_t kReadFault = -50150;

const tBytes kGUID = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
// Differs from kGUID in the last byte only, so a comparison that stops early would take the wrong
// node.
const tBytes kOtherGUID = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                           0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEE};

// Cuts the data or pads it with 0x5A. At 17 the first sixteen bytes are still right, so only the
// size can be the cause of a refusal.
tBytes resized(tBytes bytes, std::size_t size) {
    bytes.resize(size, 0x5A);
    return bytes;
}

// Needs at least 16 bytes, because it copies that many without checking the size.
nQXVUX100::tGUID guidOf(const tBytes& bytes) {
    std::uint8_t raw[16];
    std::memcpy(raw, bytes.data(), sizeof raw);
    return nQXVUX100::tGUID(raw);
}

// One node of a tree: kind, class, the data of its "ID" property (none: absent) and a read fault.
struct tNodeSetup {
    std::uint32_t kind;
    std::uint32_t nodeClass;
    // No value means that the property does not exist, while an empty vector is a property of zero
    // bytes; the tests use both.
    std::optional<tBytes> id;
    // Zero leaves reading alone; another value is the code that a read of the property gives.
    std::int32_t readFault = 0;
};

std::string where(const tStatus2& status) {
    if (status.description == nullptr) return "-";
    return std::string(status.description->getFileName()) + ":" + std::to_string(status.description->getLineNumber());
}

// The runtime fixture proves that nothing is left allocated; the nodes are removed after each test.
class tDevTree : public qxtest::tRuntimeTest {
protected:
    // The nodes go first, so the base fixture finishes with none of this test's nodes left in the
    // tree.
    void TearDown() override {
        clear();
        tRuntimeTest::TearDown();
    }
    // The vector holds plain pointers and removeNode ends the nodes, so it is emptied at once.
    // That also makes the indices of the next tree start at 0.
    void clear() {
        for (iDeviceNode* node : nodes_) qxbench::removeNode(node);
        nodes_.clear();
    }
    // The position in nodes_ is the index that the tables use. A property and a read fault can be
    // combined, which gives a node whose data is present but cannot be read.
    iDeviceNode* add(const tNodeSetup& setup) {
        iDeviceNode* node = qxbench::addNode(setup.kind, setup.nodeClass, static_cast<std::uint32_t>(nodes_.size()));
        if (setup.id) qxbench::setProperty(node, kID, 7, setup.id->data(), setup.id->size());
        if (setup.readFault != 0) qxbench::failPropertyRead(node, kID, setup.readFault);
        nodes_.push_back(node);
        return node;
    }
    void build(const std::vector<tNodeSetup>& setups) {
        clear();
        for (const auto& setup : setups) add(setup);
    }
    // Turns the -1 of the tables into a null pointer; an index beyond the tree throws from at()
    // instead of reading past the vector.
    iDeviceNode* node(int index) const { return index < 0 ? nullptr : nodes_.at(static_cast<std::size_t>(index)); }

    std::vector<iDeviceNode*> nodes_;
};

// ---- findNodeByGUID -----------------------------------------------------------------------------

TEST_F(tDevTree, FindNodeByGUIDTakesTheFirstDeviceNodeOfAGUIDClassThatCarriesIt) {
    struct tCase {
        const char* what;
        std::vector<tNodeSetup> tree;
        int found;  // index into the tree, -1: none
    };
    // Where a node has to be passed over, it stands before the right one, so a missing check shows
    // as a lower index. With records of 15, 17 and 0 bytes in front, for example, the search must
    // reach index 3.
    const tCase cases[] = {
        {"two carry it: the first in list order", {{4, kDaqx, kOtherGUID}, {4, kDaq, kGUID}, {4, kUser, kGUID}}, 1},
        {"each of the three classes", {{4, kDaqx, kGUID}}, 0},
        {"each of the three classes", {{4, kUser, kGUID}}, 0},
        {"a node of a foreign class is ignored", {{4, kPci, kGUID}, {4, kUser, kGUID}}, 1},
        {"a node of another kind is ignored", {{1, kDaq, kGUID}, {4, kDaqx, kGUID}}, 1},
        {"a node whose read fails is skipped", {{4, kDaq, kGUID, kReadFault}, {4, kDaq, kGUID}}, 1},
        {"a node without the property is skipped", {{4, kDaq, std::nullopt}, {4, kUser, kGUID}}, 1},
        {"records of the wrong size are refused",
         {{4, kDaq, resized(kGUID, 15)}, {4, kDaq, resized(kGUID, 17)}, {4, kDaq, tBytes{}}, {4, kDaq, kGUID}},
         3},
        {"no node carries it", {{4, kDaq, kOtherGUID}, {4, kPci, kGUID}, {1, kUser, kGUID}}, -1},
        {"only nodes that fail", {{4, kDaq, kGUID, kReadFault}, {4, kUser, kGUID, -50352}}, -1},
        {"an empty tree", {}, -1},
    };
    const nQXVUX100::tGUID guid = guidOf(kGUID);
    for (const auto& c : cases) {
        // Built once for both entry values, so the second search also shows that the first left
        // the tree and its read faults as they were.
        build(c.tree);
        // A warning on entry does not stop the search and is kept either way.
        for (const std::int32_t entry : {0, 50202}) {
            SCOPED_TRACE(std::string(c.what) + ", entry " + std::to_string(entry));
            tStatus2 status;
            if (entry != 0) status.setCode(entry, "caller", "caller", 1);
            iDeviceNode* result = nodes_.empty() ? nullptr : nodes_.back();  // must be overwritten
            nDubTree::findNodeByGUID(guid, kID, result, status);
            EXPECT_EQ(result, node(c.found));
            // A warning on entry stays with its origin whether or not a node is found. The
            // search's own warning 50002 is expected only when the status came in as 0 and nothing
            // matched.
            if (c.found >= 0 || entry != 0) {
                EXPECT_EQ(status.getCode(), entry);
                EXPECT_EQ(where(status), entry != 0 ? "caller:1" : "-");
            } else {
                EXPECT_EQ(status.getCode(), 50002);
                EXPECT_EQ(where(status), "qxyorrel/mxp/nDubTree:214");
            }
        }
    }
}

TEST_F(tDevTree, FindNodeByGUIDInItsRecordFormComparesTheRecordsBytes) {
    // Node 0 differs from the wanted record in the last byte only, so the comparison has to cover
    // all sixteen.
    build({{4, kDaq, kOtherGUID}, {4, kUser, kGUID}});
    nDubTree::tGUIDRecord record;
    std::memcpy(&record, kGUID.data(), sizeof record);
    tStatus2 status;
    iDeviceNode* result = nullptr;
    nDubTree::findNodeByGUID(record, kID, result, status);
    EXPECT_EQ(result, node(1));
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tDevTree, FindNodeByGUIDSearchesTheGivenProperty) {
    build({{4, kDaq, kGUID}, {4, kDaq, std::nullopt}});
    // Node 0 has the GUID under kID only and node 1 under 0x5555 only, so a search that ignored
    // the given property would return node 0.
    qxbench::setProperty(node(1), 0x5555, 0, kGUID.data(), kGUID.size());
    tStatus2 status;
    iDeviceNode* result = nullptr;
    nDubTree::findNodeByGUID(guidOf(kGUID), 0x5555, result, status);
    EXPECT_EQ(result, node(1));
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tDevTree, FindNodeByGUIDEnteredWithAnErrorOnlyClearsTheResult) {
    build({{4, kDaq, kGUID}});
    tStatus2 status;
    status.setCode(-50150, "caller", "caller", 1);
    // Starts at a node that would match, so a result left untouched and a search carried out
    // despite the error would both show as non-null.
    iDeviceNode* result = node(0);
    nDubTree::findNodeByGUID(guidOf(kGUID), kID, result, status);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(status.getCode(), -50150);
    EXPECT_EQ(where(status), "caller:1");
}

TEST_F(tDevTree, FindNodeByGUIDWithoutADeviceTreeFindsNothing) {
    build({{4, kDaq, kGUID}});
    qxbench::setDeviceTreePresent(false);
    tStatus2 status;
    iDeviceNode* result = node(0);
    nDubTree::findNodeByGUID(guidOf(kGUID), kID, result, status);
    // Put back before the checks, so that the clean-up and the tests that follow find a tree
    // again.
    qxbench::setDeviceTreePresent(true);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(status.getCode(), 50002);
}

TEST_F(tDevTree, FindNodeByGUIDReportsAListItCannotCopyAndSkipsANodeItCannotRead) {
    // Both nodes match, so passing over the first one shows as node 1 and not as a missing result.
    build({{4, kDaq, kGUID}, {4, kUser, kGUID}});
    {
        // The first allocation is the copy of the node list: out of memory, not "no node".
        qxbench::failNthAllocation(1);
        tStatus2 status;
        iDeviceNode* result = node(0);
        nDubTree::findNodeByGUID(guidOf(kGUID), kID, result, status);
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(status.getCode(), -50352);
    }
    {
        // The second is the first node's property record: that node is passed over.
        qxbench::failNthAllocation(2);
        // Arming starts the count anew, so the second allocation is the second of this search and
        // the list copy succeeds.
        tStatus2 status;
        iDeviceNode* result = nullptr;
        nDubTree::findNodeByGUID(guidOf(kGUID), kID, result, status);
        EXPECT_EQ(result, node(1));
        EXPECT_EQ(status.getCode(), 0);
    }
}

TEST_F(tDevTree, FindNodeByGUIDWithValuesStoresThemInTheFoundNode) {
    build({{4, kDaq, kOtherGUID}, {4, kDaqx, kGUID}});
    tStatus2 status;
    iDeviceNode* result = nullptr;
    // This form takes two values and no property ID. The nodes carry their GUID under kID only, so
    // that is the property it has to search.
    nDubTree::findNodeByGUID(guidOf(kGUID), 0x01020304, 0xA0B0C0D0, result, status);
    ASSERT_EQ(result, node(1));
    EXPECT_EQ(status.getCode(), 0);
    std::int32_t code = 0;
    // The first value goes to property 3 and the second to property 12.
    EXPECT_EQ(result->getU32Property(3, &code), 0x01020304u);
    EXPECT_EQ(result->getU32Property(12, &code), 0xA0B0C0D0u);
    EXPECT_EQ(code, 0);
    // A property that does not exist reads as 0, and only the code -50150 tells this apart from a
    // stored 0.
    EXPECT_EQ(node(0)->getU32Property(3, &code), 0u);  // the other node is not written
    EXPECT_EQ(code, -50150);

    // No node: nothing is written, and the warning says why.
    tStatus2 missing;
    // The GUID sought is the first eight bytes of kGUID followed by eight bytes of 0x5A: it begins
    // like both nodes' GUIDs and equals neither. The result still points to node 1 from the call
    // above, so it must be overwritten.
    nDubTree::findNodeByGUID(guidOf(resized(tBytes(kGUID.begin(), kGUID.begin() + 8), 16)), 5, 6, result, missing);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(missing.getCode(), 50002);
    // Cleared because it still holds the -50150 of the read above.
    code = 0;
    EXPECT_EQ(node(1)->getU32Property(3, &code), 0x01020304u);
}

// ---- getGUIDProperty ----------------------------------------------------------------------------

// The three output forms, each read from 16 bytes of 0xEE so that an untouched output shows.
struct tReadResult {
    std::array<std::uint8_t, 16> bytes;
};
using tReader = tReadResult (*)(iDeviceNode*, tStatus2&);

// The three readers share one signature, so the test can run each case through a table of function
// pointers. Each returns the raw sixteen bytes, which makes the forms comparable.
tReadResult readBytes(iDeviceNode* node, tStatus2& status) {
    tReadResult result;
    std::uint8_t out[16];
    std::memset(out, 0xEE, sizeof out);
    nDubTree::getGUIDProperty(node, kID, out, status);
    std::memcpy(result.bytes.data(), out, sizeof out);
    return result;
}
tReadResult readObject(iDeviceNode* node, tStatus2& status) {
    tReadResult result;
    std::uint8_t fill[16];
    std::memset(fill, 0xEE, sizeof fill);
    // This form is filled through its constructor and read back through getBytes, since it is an
    // object and not plain storage.
    nQXVUX100::tGUID out(fill);
    nDubTree::getGUIDProperty(node, kID, out, status);
    std::memcpy(result.bytes.data(), out.getBytes(), 16);
    return result;
}
tReadResult readRecord(iDeviceNode* node, tStatus2& status) {
    tReadResult result;
    nDubTree::tGUIDRecord out;
    std::memset(&out, 0xEE, sizeof out);
    nDubTree::getGUIDProperty(node, kID, out, status);
    std::memcpy(result.bytes.data(), &out, 16);
    return result;
}

TEST_F(tDevTree, GetGUIDPropertyInEachFormGivesTheBytesOrSaysWhyNot) {
    struct tCase {
        const char* what;
        std::optional<tNodeSetup> node;  // none: a null node
        std::int32_t entry;
        std::int32_t code;
        const char* where;
        bool written;
    };
    const tCase cases[] = {
        {"16 bytes", tNodeSetup{4, kUser, kGUID}, 0, 0, "-", true},
        {"16 bytes, warning on entry kept", tNodeSetup{4, kUser, kGUID}, 50202, 50202, "caller:1", true},
        {"absent", tNodeSetup{4, kUser, std::nullopt}, 0, -50104, "qxyorrel/mxp/nDubTree:141", false},
        {"absent, error replaces the warning", tNodeSetup{4, kUser, std::nullopt}, 50202, -50104,
         "qxyorrel/mxp/nDubTree:141", false},
        {"15 bytes", tNodeSetup{4, kUser, resized(kGUID, 15)}, 0, -50104, "qxyorrel/mxp/nDubTree:141", false},
        {"17 bytes", tNodeSetup{4, kUser, resized(kGUID, 17)}, 0, -50104, "qxyorrel/mxp/nDubTree:141", false},
        {"no bytes", tNodeSetup{4, kUser, tBytes{}}, 0, -50104, "qxyorrel/mxp/nDubTree:141", false},
        {"read fails: the node's code, not absent", tNodeSetup{4, kUser, kGUID, kReadFault}, 0, kReadFault, ":0",
         false},
        {"null node", std::nullopt, 0, -50004, "qxyorrel/mxp/nDubTree:131", false},
        {"entered with an error", tNodeSetup{4, kUser, kGUID}, -50150, -50150, "caller:1", false},
        {"null node entered with an error", std::nullopt, -50150, -50150, "caller:1", false},
    };
    const std::pair<const char*, tReader> forms[] = {
        {"bytes", &readBytes}, {"tGUID", &readObject}, {"record", &readRecord}};
    std::array<std::uint8_t, 16> untouched;
    untouched.fill(0xEE);
    std::array<std::uint8_t, 16> expected;
    std::memcpy(expected.data(), kGUID.data(), 16);

    for (const auto& c : cases) {
        build({});
        // One node serves all three forms, so a read that changed it would show in the next form.
        iDeviceNode* target = c.node ? add(*c.node) : nullptr;
        for (const auto& [form, read] : forms) {
            SCOPED_TRACE(std::string(c.what) + ", " + form);
            tStatus2 status;
            if (c.entry != 0) status.setCode(c.entry, "caller", "caller", 1);
            const tReadResult result = read(target, status);
            EXPECT_EQ(status.getCode(), c.code);
            EXPECT_EQ(where(status), c.where);
            // On failure the output must still hold its 0xEE fill, so a caller's earlier value
            // survives.
            EXPECT_EQ(result.bytes, c.written ? expected : untouched);
        }
    }
}

// ---- setGUIDProperty ----------------------------------------------------------------------------

TEST_F(tDevTree, SetGUIDPropertyInEachFormStoresTheSixteenBytesUnderTheType) {
    build({{4, kUser, std::nullopt}});
    nDubTree::tGUIDRecord record;
    std::memcpy(&record, kGUID.data(), sizeof record);
    std::uint8_t bytes[16];
    std::memcpy(bytes, kGUID.data(), sizeof bytes);
    const nQXVUX100::tGUID object = guidOf(kGUID);

    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        // Each form gets its own ID and type, 0x100 to 0x102 and 20 to 22, so a property stored by
        // one form cannot satisfy the check of the next.
        const std::uint32_t id = 0x100 + static_cast<std::uint32_t>(form);
        const std::int32_t type = 20 + form;
        tStatus2 status;
        if (form == 0) nDubTree::setGUIDProperty(node(0), id, bytes, type, status);
        if (form == 1) nDubTree::setGUIDProperty(node(0), id, object, type, status);
        if (form == 2) nDubTree::setGUIDProperty(node(0), id, record, type, status);
        EXPECT_EQ(status.getCode(), 0);

        std::int32_t code = 0;
        // The record read here belongs to the caller, who releases it with _memDelete once the
        // bytes are compared.
        tDevicePropertyRecord* stored = node(0)->readProperty(id, &code);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->type, type);
        ASSERT_EQ(stored->size, 16);
        EXPECT_EQ(tBytes(stored->data(), stored->data() + 16), kGUID);
        _memDelete(stored);
    }
}

TEST_F(tDevTree, SetGUIDPropertyRefusesANullNodeAndReportsMissingMemory) {
    // The node starts with a different GUID, so a write that should have been refused shows in the
    // final read.
    build({{4, kUser, kOtherGUID}});
    const nQXVUX100::tGUID guid = guidOf(kGUID);
    {
        tStatus2 status;
        nDubTree::setGUIDProperty(nullptr, kID, guid, 0, status);
        EXPECT_EQ(status.getCode(), -50004);
        EXPECT_EQ(where(status), "qxyorrel/mxp/nDubTree:156");
    }
    {
        tStatus2 status;
        status.setCode(-50150, "caller", "caller", 1);
        // The node and GUID are valid here; only the error on entry stops the write.
        nDubTree::setGUIDProperty(node(0), kID, guid, 0, status);
        EXPECT_EQ(status.getCode(), -50150);
    }
    {
        qxbench::failNthAllocation(1);  // the record built for the write
        tStatus2 status;
        nDubTree::setGUIDProperty(node(0), kID, guid, 0, status);
        EXPECT_EQ(status.getCode(), -50352);
    }
    // Neither call changed the property.
    tStatus2 status;
    nQXVUX100::tGUID stored;
    nDubTree::getGUIDProperty(node(0), kID, stored, status);
    EXPECT_EQ(stored, guidOf(kOtherGUID));
}

}  // namespace
