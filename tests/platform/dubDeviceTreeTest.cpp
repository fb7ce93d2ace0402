/*
 * Exercises the device tree against nodes the bench sets up: listing by kind, lookup by device
 * number, and the properties each node carries. The fixture adds four nodes before each test and
 * removes them afterwards, so a node pointer is good for one test only. Properties are stored
 * through the bench or through writeProperty and come back as allocated records, as 32-bit values
 * or as four-character codes. Results come with a status the caller passes in, so the tests look
 * at both, and at the allocation count where a record changes hands.
 */
#include "dubFixture.h"

#include <qx/dub/deviceTree.h>
#include <qx/dub/memory.h>

#include <cstring>
#include <vector>

namespace {

// Two different class codes, so that a lookup that answers with another node's class can show.
constexpr std::uint32_t kDaq = 0x20646171;
constexpr std::uint32_t kUser = 0x75736572;

// Three device nodes and one node of another kind, removed again after each test.
class tDeviceTree : public qxtest::tDubTest {
protected:
    void SetUp() override {
        tDubTest::SetUp();
        // The arguments are kind, class code and device number. Kind 4 is what the device lookup
        // finds; the node of kind 1 sits between two of them, so a listing has to skip it and
        // still keep the order of the rest.
        first = qxbench::addNode(4, kDaq, 3);
        other = qxbench::addNode(1, kDaq, 9);
        second = qxbench::addNode(4, kUser, 5);
        third = qxbench::addNode(4, kDaq, 7);
    }
    void TearDown() override {
        for (iDeviceNode* node : {first, other, second, third}) qxbench::removeNode(node);
        tDubTest::TearDown();
    }
    // Asks again on every call, so a test sees the state the bench is in now; the result is null
    // while the tree is absent.
    iDeviceTree* tree() { return iDeviceTree::getDeviceTree(); }

    iDeviceNode* first = nullptr;
    iDeviceNode* other = nullptr;
    iDeviceNode* second = nullptr;
    iDeviceNode* third = nullptr;
};

TEST_F(tDeviceTree, IsAbsentWhileTheBenchRemovedIt) {
    EXPECT_NE(iDeviceTree::getDeviceTree(), nullptr);
    qxbench::setDeviceTreePresent(false);
    EXPECT_EQ(iDeviceTree::getDeviceTree(), nullptr);
    qxbench::setDeviceTreePresent(true);
    EXPECT_NE(iDeviceTree::getDeviceTree(), nullptr);
}

TEST_F(tDeviceTree, ListsTheNodesOfAKindInTreeOrderUpToTheCapacity) {
    std::int32_t status = 0;
    // A null array with capacity 0 only counts. The result is the number of matching nodes, not of
    // stored ones: with capacity 2 below it is still 3.
    EXPECT_EQ(tree()->listNodes(4, nullptr, 0, &status), 3u);
    iDeviceNode* nodes[3] = {};
    EXPECT_EQ(tree()->listNodes(4, nodes, 2, &status), 3u);
    EXPECT_EQ(nodes[0], first);
    EXPECT_EQ(nodes[1], second);
    EXPECT_EQ(nodes[2], nullptr);  // beyond the capacity: untouched
    EXPECT_EQ(tree()->listNodes(4, nodes, 3, &status), 3u);
    EXPECT_EQ(nodes[2], third);
    EXPECT_EQ(tree()->listNodes(1, nodes, 3, &status), 1u);
    EXPECT_EQ(nodes[0], other);
    EXPECT_EQ(tree()->listNodes(8, nodes, 3, &status), 0u);
    EXPECT_EQ(status, 0);
    // A null array is accepted only together with capacity 0; here the call fails and returns 0
    // although three nodes match.
    EXPECT_EQ(tree()->listNodes(4, nullptr, 2, &status), 0u);
    EXPECT_EQ(status, -50004);
}

TEST_F(tDeviceTree, FindsDeviceNodesByDeviceNumberAndTellsTheirClass) {
    std::int32_t status = 0;
    EXPECT_EQ(tree()->getDeviceNode(5, &status), second);
    EXPECT_EQ(tree()->getDeviceNode(9, &status), nullptr);  // not a device node
    // 4 is the kind of three nodes but the number of none. Finding nothing is no error, so the
    // status stays 0.
    EXPECT_EQ(tree()->getDeviceNode(4, &status), nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(second->getClassCode(&status), kUser);
    EXPECT_EQ(first->getClassCode(&status), kDaq);
    // With an error already in the status the call returns 0 instead of the node's class.
    std::int32_t failed = -50003;
    EXPECT_EQ(first->getClassCode(&failed), 0u);
}

TEST_F(tDeviceTree, ReadPropertyReturnsARecordTheCallerFrees) {
    const std::uint8_t guid[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    qxbench::setProperty(first, 0x4944, 3, guid, sizeof guid);
    // Taken after the property is stored, so that the difference below is the returned record
    // alone.
    const auto live = qxbench::liveAllocations();
    std::int32_t status = 0;
    tDevicePropertyRecord* record = first->readProperty(0x4944, &status);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), live + 1);
    EXPECT_EQ(record->type, 3);
    EXPECT_EQ(record->size, 16);
    // The payload follows an 8-byte header of type and size, so these 16 bytes are bytes 8 to 23
    // of the record.
    EXPECT_EQ(std::memcmp(reinterpret_cast<std::uint8_t*>(record) + 8, guid, 16), 0);
    _memDelete(record);
    EXPECT_EQ(qxbench::liveAllocations(), live);
    EXPECT_EQ(first->readProperty(0x4945, &status), nullptr);  // absent: no record, no code
    EXPECT_EQ(status, 0);
    // The property exists this time, so null comes with an error code, unlike the absent property
    // above.
    qxbench::failNthAllocation(1);
    EXPECT_EQ(first->readProperty(0x4944, &status), nullptr);
    EXPECT_EQ(status, -50352);
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

TEST_F(tDeviceTree, WrittenPropertiesReadBackAsRecordsAndAs32BitValues) {
    // Header of 8 bytes plus 4 of payload; the alignment is needed because the bytes are used as a
    // record.
    alignas(tDevicePropertyRecord) std::uint8_t buffer[8 + 4] = {};
    auto* record = reinterpret_cast<tDevicePropertyRecord*>(buffer);
    record->type = 7;
    record->size = 4;
    // Lowest byte first, which is how the 32-bit read below turns them into 0x12345678.
    const std::uint8_t value[4] = {0x78, 0x56, 0x34, 0x12};
    std::memcpy(record->data(), value, 4);
    std::int32_t status = 0;
    first->writeProperty(3, record, &status);
    EXPECT_EQ(first->getU32Property(3, &status), 0x12345678u);
    tDevicePropertyRecord* back = first->readProperty(3, &status);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->type, 7);
    _memDelete(back);
    // Where readProperty answers an absent property with null and no code, this read sets an
    // error, since 0 could also be a stored value.
    EXPECT_EQ(second->getU32Property(3, &status), 0u);  // other nodes keep their own properties
    EXPECT_EQ(status, -50150);
}

TEST_F(tDeviceTree, BadWritesAreRefusedAndChangeNothing) {
    qxbench::setU32Property(first, 12, 5);
    alignas(tDevicePropertyRecord) std::uint8_t buffer[8] = {};
    auto* record = reinterpret_cast<tDevicePropertyRecord*>(buffer);
    struct tCase {
        const tDevicePropertyRecord* record;
        std::int32_t size;
        std::int32_t code;
    };
    // The buffer ends with the header, so writeProperty has to refuse a bad size before it copies
    // any payload, or it would read past the end.
    for (const auto& c : {tCase{nullptr, 0, -50004}, tCase{record, -1, -50150},
                          tCase{record, iDeviceNode::kMaxPropertySize + 1, -50150}}) {
        record->size = c.size;
        std::int32_t status = 0;
        first->writeProperty(12, c.record, &status);
        EXPECT_EQ(status, c.code);
    }
    EXPECT_EQ(first->getU32Property(12, nullptr), 5u);
}

TEST_F(tDeviceTree, FourCharacterCodesAreATableOfTheirOwn) {
    // Both values use key 2 on the same node; in a shared table the second would replace the
    // first.
    qxbench::setU32Property(first, 2, 0xC4C4);
    qxbench::setFourCharCodeProperty(first, 2, 0x2073696D);  // " sim"
    std::int32_t status = 0;
    EXPECT_EQ(first->getU32Property(2, &status), 0xC4C4u);
    EXPECT_EQ(first->getFourCharCodeProperty(2, &status), 0x2073696Du);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(second->getFourCharCodeProperty(2, &status), 0u);
    EXPECT_EQ(status, -50150);
}

TEST_F(tDeviceTree, U32ReadsNeedAFourByteProperty) {
    const std::uint8_t two[2] = {1, 2};
    qxbench::setProperty(first, 19, 0, two, sizeof two);
    std::int32_t status = 0;
    EXPECT_EQ(first->getU32Property(19, &status), 0u);
    EXPECT_EQ(status, -50150);
}

TEST_F(tDeviceTree, AFailedReadReportsTheBenchCodeInEveryForm) {
    qxbench::setU32Property(first, 2, 0xC4C4);
    qxbench::setFourCharCodeProperty(first, 2, 0x2073696D);
    // The failure stays in force for each form of read until code 0 lifts it, and the stored
    // values survive it.
    qxbench::failPropertyRead(first, 2, -50700);
    std::int32_t status = 0;
    EXPECT_EQ(first->readProperty(2, &status), nullptr);
    EXPECT_EQ(status, -50700);
    status = 50202;  // a warning gives way to the error
    EXPECT_EQ(first->getU32Property(2, &status), 0u);
    EXPECT_EQ(status, -50700);
    status = 0;
    EXPECT_EQ(first->getFourCharCodeProperty(2, &status), 0u);
    EXPECT_EQ(status, -50700);
    qxbench::failPropertyRead(first, 2, 0);
    status = 0;
    EXPECT_EQ(first->getU32Property(2, &status), 0xC4C4u);
    EXPECT_EQ(status, 0);
}

}  // namespace
