/*
 * Tests the handle that a virtual board's node gives out: finding BARs, mapping ranges of them,
 * and undoing both. The fixture gives each test a board with two BARs and one open handle. Calls
 * take a status in and out: an error already in it stops opening, querying and mapping, but not
 * unmapping. Besides returned pointers and status codes, the tests compare counts of live
 * allocations around a step to show that records are freed, and take the failures the bench
 * recorded for misuse.
 */
#include "dubFixture.h"

#include "support/tAllocationFaultWalk.h"

#include <qx/dub/deviceHandle.h>
#include <qx/dub/deviceTree.h>
#include <qx/hw/tVirtualDevice.h>
#include <qx/wep/wepMemory.h>

#include <string>

namespace {

constexpr std::uint32_t kMapAttributes = 0x40000003;

// A board with two BARs and a handle on it.
class tDeviceHandle : public qxtest::tDubTest {
protected:
    void SetUp() override {
        tDubTest::SetUp();
        board = std::make_unique<qxhw::tVirtualDevice>(qxhw::tVirtualDeviceIdentity{},
                                                       std::initializer_list<std::size_t>{0x40000, 0x1000});
        handle = board->node()->openHandle(nullptr);
        ASSERT_NE(handle, nullptr);
    }
    // Runs SetUp backwards: the handle goes back through the board's node, so the board must still
    // exist at that point, and the base fixture closes last.
    void TearDown() override {
        board->node()->releaseHandle(handle, nullptr);
        board.reset();
        tDubTest::TearDown();
    }

    std::unique_ptr<qxhw::tVirtualDevice> board;
    iDeviceHandle* handle = nullptr;
};

TEST_F(tDeviceHandle, QueryNamesTheMemoryBARsOfTheDevice) {
    std::int32_t status = 0;
    const tBARResource* bar0 = handle->queryBAR(0, 1, 2, &status);
    ASSERT_NE(bar0, nullptr);
    EXPECT_EQ(bar0->index, 0u);
    EXPECT_EQ(bar0->type, iDeviceHandle::kMemoryBAR);
    EXPECT_EQ(bar0->size, 0x40000u);
    EXPECT_EQ(handle->queryBAR(1, 1, 2, &status)->size, 0x1000u);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(handle->queryBAR(2, 1, 2, &status), nullptr);
    EXPECT_EQ(status, -50150);
    // An incoming error alone makes queryBAR return null, so the -50150 left by the previous query
    // must be cleared for this one to prove anything.
    status = 0;
    EXPECT_EQ(handle->queryBAR(0, 2, 2, &status), nullptr);
    EXPECT_EQ(status, -50150);
}

TEST_F(tDeviceHandle, MappedBAR0IsTheRegisterFileAndAccessesLandInIt) {
    std::int32_t status = 0;
    tBARMapping* mapping = handle->mapBAR(kMapAttributes, 1, 0, 0x40000, &status);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(status, 0);
    // Reading the address this way relies on kernelAddress staying the first member of
    // tBARMapping.
    void* kernel = *reinterpret_cast<void**>(mapping);  // the record's first word
    EXPECT_EQ(kernel, board->bar(0).base());
    auto* base = static_cast<std::uint8_t*>(kernel);
    nQXWEP100_memoryWrite32(base + 0x20010, 0xC0107AD0);
    EXPECT_EQ(board->bar(0).peek32(0x20010), 0xC0107AD0u);
    // The opposite direction: a value put straight into the BAR is read through the mapping, so
    // both must share the same storage.
    board->bar(0).poke32(0x0C, 0x50389030);
    EXPECT_EQ(nQXWEP100_memoryRead32(base + 0x0C), 0x50389030u);
    handle->unmapBAR(mapping, &status);
    EXPECT_EQ(status, 0);
}

TEST_F(tDeviceHandle, MappingsStayInsideOneBAR) {
    struct tCase {
        std::uint32_t mask;
        std::uint64_t offset, size;
        bool maps;
    };
    // The mask picks the BAR by bit, 1 for BAR 0 and 2 for BAR 1; no bit, two bits or the bit of
    // an absent BAR is refused. 0x3F000 + 0x1000 ends exactly at 0x40000 and maps, while one byte
    // more does not. In the last case offset plus size wraps round to 1, so a bounds check on the
    // plain sum would wrongly accept it.
    const tCase cases[] = {
        {1, 0, 0x40000, true},  {1, 0x3F000, 0x1000, true},
        {2, 0, 0x1000, true},   {1, 0, 0x40001, false},
        {1, 0x40000, 1, false}, {1, 0, 0, false},
        {0, 0, 0x1000, false},  {3, 0, 0x1000, false},
        {4, 0, 0x1000, false},  {1, ~std::uint64_t{0}, 2, false},
    };
    // Taken before the loop, so a record left behind by either a refused or an unmapped case shows
    // up at the end.
    const auto live = qxbench::liveAllocations();
    for (const auto& c : cases) {
        std::int32_t status = 0;
        tBARMapping* mapping = handle->mapBAR(kMapAttributes, c.mask, c.offset, c.size, &status);
        EXPECT_EQ(mapping != nullptr, c.maps) << c.mask << " " << c.offset << " " << c.size;
        EXPECT_EQ(status, c.maps ? 0 : -50150);
        if (mapping == nullptr) continue;
        const std::size_t bar = c.mask == 2 ? 1 : 0;
        EXPECT_EQ(mapping->kernelAddress, static_cast<std::uint8_t*>(board->bar(bar).base()) + c.offset);
        EXPECT_EQ(mapping->size, c.size);
        handle->unmapBAR(mapping, nullptr);
    }
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

TEST_F(tDeviceHandle, TheBenchDecidesTheOutcomeOfMappingAndUnmapping) {
    std::int32_t status = 0;
    // A negative status means no mapping is handed out; the positive one further down arrives
    // together with a usable mapping that still has to be unmapped.
    qxbench::setMapStatus(board->node(), -50800);
    EXPECT_EQ(handle->mapBAR(kMapAttributes, 1, 0, 0x1000, &status), nullptr);
    EXPECT_EQ(status, -50800);
    status = 0;
    qxbench::setMapStatus(board->node(), 50152);  // a warning comes with the mapping
    tBARMapping* mapping = handle->mapBAR(kMapAttributes, 1, 0, 0x1000, &status);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(status, 50152);
    const auto live = qxbench::liveAllocations();
    qxbench::setUnmapStatus(board->node(), -50801);
    status = 0;
    handle->unmapBAR(mapping, &status);
    EXPECT_EQ(status, -50801);
    EXPECT_EQ(qxbench::liveAllocations(), live - 1);  // the record is gone all the same
}

TEST_F(tDeviceHandle, UnmappingAlwaysActsAndRefusesForeignRecords) {
    tBARMapping* mapping = handle->mapBAR(kMapAttributes, 1, 0, 0x1000, nullptr);
    ASSERT_NE(mapping, nullptr);
    const auto live = qxbench::liveAllocations();
    // Unmapping starts with an error already set and must still free the record, otherwise cleanup
    // after a failed step would leak it.
    std::int32_t status = -50003;
    handle->unmapBAR(mapping, &status);
    EXPECT_EQ(qxbench::liveAllocations(), live - 1);
    // The address and size are valid ones for BAR 0, so the refusal has to come from the record
    // not being one the handle gave out.
    tBARMapping foreign{board->bar(0).base(), 0x1000};
    status = 0;
    handle->unmapBAR(&foreign, &status);
    EXPECT_EQ(status, -50150);
    EXPECT_EQ(qxbench::takeFailures().size(), 1u);
    handle->unmapBAR(nullptr, nullptr);
}

TEST_F(tDeviceHandle, OpeningAndMappingUnderAllocationFailuresLeaveNothingLive) {
    const auto live = qxbench::liveAllocations();
    qxtest::tAllocationFaultWalk walk;
    // Each pass makes a later allocation fail: first the handle's, then the mapping's. The third
    // pass meets no failure, expects status 0 and ends the loop.
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        std::int32_t status = 0;
        iDeviceHandle* opened = board->node()->openHandle(&status);
        tBARMapping* mapping = opened != nullptr ? opened->mapBAR(kMapAttributes, 1, 0, 0x1000, &status) : nullptr;
        // Read before the cleanup calls, so that it describes only the open and the map whose
        // status is checked next.
        const bool struck = walk.struck();
        EXPECT_EQ(status, struck ? -50352 : 0);
        if (mapping != nullptr) opened->unmapBAR(mapping, &status);
        // Also reached with a null handle, when opening itself failed.
        board->node()->releaseHandle(opened, nullptr);
        EXPECT_EQ(qxbench::liveAllocations(), live);
        if (!struck) break;
    }
    EXPECT_EQ(walk.failures(), 2u);  // the handle, the mapping
}

TEST_F(tDeviceHandle, ReleasingAHandleWithMappingsUndoesThemAndIsRecorded) {
    const auto live = qxbench::liveAllocations();
    iDeviceHandle* second = board->node()->openHandle(nullptr);
    ASSERT_NE(second->mapBAR(kMapAttributes, 1, 0, 0x100, nullptr), nullptr);
    ASSERT_NE(second->mapBAR(kMapAttributes, 2, 0, 0x100, nullptr), nullptr);
    // One mapping on each BAR is still open here. The count must return to its value from before
    // openHandle, so the release has to free both mapping records as well as the handle.
    board->node()->releaseHandle(second, nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), live);
    const auto failures = qxbench::takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("released with 2"), std::string::npos) << failures[0];
}

TEST_F(tDeviceHandle, AHandleIsReleasedOnlyThroughItsOwnNode) {
    qxhw::tVirtualDevice otherBoard(qxhw::tVirtualDeviceIdentity{1}, {0x100});
    // The refused release must leave the handle intact, because TearDown still releases it through
    // its own node.
    otherBoard.node()->releaseHandle(handle, nullptr);
    EXPECT_EQ(qxbench::takeFailures().size(), 1u);
    EXPECT_NE(handle->queryBAR(0, 1, 2, nullptr), nullptr);  // still open
}

TEST_F(tDeviceHandle, NothingIsOpenedOrMappedOnAnIncomingError) {
    // SetUp has already allocated a handle, so counting restarts here and the zero attempts below
    // cover just the three refused calls.
    qxbench::clearAllocationFaults();
    std::int32_t status = -50003;
    EXPECT_EQ(board->node()->openHandle(&status), nullptr);
    EXPECT_EQ(handle->queryBAR(0, 1, 2, &status), nullptr);
    EXPECT_EQ(handle->mapBAR(kMapAttributes, 1, 0, 0x1000, &status), nullptr);
    EXPECT_EQ(status, -50003);
    EXPECT_EQ(qxbench::allocationAttempts(), 0u);
}

}  // namespace
