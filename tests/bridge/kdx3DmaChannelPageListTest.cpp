// The chip library's DMA buffer: whole pages, their bus addresses, one kernel mapping, and the
// refusals and failures of allocation.
#include "support/tBenchTest.h"

#include "qxkdx3/tKDX3PageList.h"

#include <qx/bench/kernelLayer.h>
#include <qx/bench/testbench.h>

#include <cstring>

namespace {

using nQXKDX3100::tKDX3PageList;

// Checks each test for leaks by comparing the number of live allocations before and after it. The
// count is taken once the base fixture is up and compared before that fixture is torn down, so its
// own allocations do not disturb the result. Lists local to a test body are destroyed before the
// comparison.
class tKDX3PageListTest : public qxtest::tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        live_ = qxbench::liveAllocations();
    }
    void TearDown() override {
        EXPECT_EQ(qxbench::liveAllocations(), live_) << "allocations left live";
        tBenchTest::TearDown();
    }
    // Asks the bench's kernel layer about the pages behind the handle, so the tests compare the
    // list with what was really allocated and mapped. It needs an allocated list; otherwise the
    // check inside fails.
    static qxbench::tPageListInfo info(const tKDX3PageList& list) {
        qxbench::tPageListInfo result{};
        EXPECT_TRUE(qxbench::describePageList(list.getPageList().handle, result));
        return result;
    }
    static std::string fileOf(const nQXHLOG100::tStatus2& status) {
        return status.description != nullptr ? status.description->getFileName() : "";
    }

    std::int64_t live_ = 0;
};

TEST_F(tKDX3PageListTest, AllocatesWholePagesAndKeepsTheRequestedSize) {
    struct tCase {
        std::uint64_t size;
        std::uint32_t flags;
        std::uint64_t pages;
        std::uint32_t kernelFlags;
    };
    // Sizes round up to pages of 4096 bytes: 5000 takes 2, and 12289 is 3 * 4096 + 1 and takes 4.
    // The kernel flags are the caller's with 4 added, so 2 becomes 6 and 1 becomes 5.
    for (const tCase& c : {tCase{5000, 0, 2, 4}, tCase{4096, 0, 1, 4}, tCase{1, 2, 1, 6}, tCase{12289, 1, 4, 5}}) {
        SCOPED_TRACE(c.size);
        tKDX3PageList list;
        nQXHLOG100::tStatus2 status;
        list.allocate(c.size, false, status, c.flags);
        ASSERT_EQ(status.code, 0);
        // The two sizes differ on purpose: for 5000 requested bytes getSize answers 5000 and the
        // page list 8192.
        EXPECT_EQ(list.getSize(), c.size);
        EXPECT_EQ(list.getPageList().size, c.pages * 4096);
        EXPECT_EQ(list.getPageList().offset, 0u);
        EXPECT_EQ(info(list).pages, c.pages);
        EXPECT_EQ(info(list).flags, c.kernelFlags);
    }
}

// The contiguous length never runs past the allocated pages.
TEST_F(tKDX3PageListTest, BusAddressesStayWithinTheBuffer) {
    struct tCase {
        std::vector<std::uint32_t> runs;
        std::uint64_t offset;
        std::uint64_t length;
    };
    // 5000 bytes occupy 8192. A run of 8 pages is therefore cut to 8192 at offset 0 and to 192 at
    // offset 8000. With single-page runs, offset 4100 leaves 8192 - 4100 = 4092. An offset at the
    // end or far past it gives length 0, even where adding to it would overflow.
    const tCase cases[] = {
        {{8}, 0, 8192}, {{8}, 8000, 192}, {{1}, 0, 4096}, {{1}, 4100, 4092}, {{8}, 8192, 0}, {{8}, ~0ull, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.offset);
        // The runs must be set before the allocation, which is when the pages are laid out.
        qxbench::setPageRuns(c.runs);
        tKDX3PageList list;
        nQXHLOG100::tStatus2 status;
        list.allocate(5000, false, status, 0);
        const tKDX3PageList::tPhysicalRange range = list.getPhysicalAddress(c.offset);
        EXPECT_EQ(range.length, c.length);
        if (c.length != 0) {
            std::uint64_t address = 0, length = 0;
            // The expected address comes from the kernel layer itself. Its length is not compared,
            // as the list may have to shorten it.
            nQXWEP220_tPageList_getPhysicalAddress(list.getPageList().handle, c.offset, &address, &length);
            EXPECT_EQ(range.address, address);
        } else {
            EXPECT_EQ(range.address, 0u);
        }
    }
    tKDX3PageList empty;
    EXPECT_EQ(empty.getPhysicalAddress(0).length, 0u);
}

TEST_F(tKDX3PageListTest, ASecondAllocationNeedsForce) {
    tKDX3PageList list;
    nQXHLOG100::tStatus2 status;
    list.allocate(5000, false, status, 0);
    const nQXWEP_tPageList* first = list.getPageList().handle;

    // The refusal must leave the first buffer untouched, so both the handle and the requested size
    // are compared afterwards.
    list.allocate(100, false, status, 0);
    EXPECT_EQ(status.code, -223789);
    EXPECT_EQ(fileOf(status), "qxkdx3/tKDX3PageList");
    EXPECT_EQ(status.description->getLineNumber(), 49u);
    EXPECT_EQ(list.getPageList().handle, first);
    EXPECT_EQ(list.getSize(), 5000u);

    // A status that holds an error would make allocate do nothing, so the forced call gets its
    // own.
    nQXHLOG100::tStatus2 forced;
    const std::int64_t live = qxbench::liveAllocations();
    list.allocate(100, true, forced, 0);
    EXPECT_EQ(forced.code, 0);
    EXPECT_EQ(list.getSize(), 100u);
    EXPECT_EQ(list.getPageList().size, 4096u);
    EXPECT_EQ(qxbench::liveAllocations(), live) << "the first pages were freed";
}

TEST_F(tKDX3PageListTest, MapsOnceAndDestroyUnmaps) {
    tKDX3PageList list;
    nQXHLOG100::tStatus2 status;
    list.allocate(5000, false, status, 0);
    auto* bytes = static_cast<std::uint8_t*>(list.mapToKernel(status));
    ASSERT_NE(bytes, nullptr);
    // A second call returns the existing mapping instead of making another, so the count below
    // stays at 1.
    EXPECT_EQ(list.mapToKernel(status), bytes);
    EXPECT_EQ(info(list).kernelMappings, 1u);
    std::memset(bytes, 0xA5, 5000);  // the whole buffer is mapped

    list.unmapFromKernel();
    EXPECT_EQ(info(list).kernelMappings, 0u);
    // Unmapping a list that is not mapped has no effect.
    list.unmapFromKernel();
    // Maps again so that destroy meets a live mapping and has to remove it.
    ASSERT_NE(list.mapToKernel(status), nullptr);
    list.destroy(status);
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(list.getSize(), 0u);
    EXPECT_EQ(list.getPageList().handle, nullptr);
    EXPECT_EQ(list.getPageList().size, 0u);
    EXPECT_EQ(list.mapToKernel(status), nullptr) << "nothing to map";
    EXPECT_EQ(status.code, -52000);
}

// Failures of the kernel layer arrive as a code alone; the list stays empty or unmapped.
TEST_F(tKDX3PageListTest, KernelFailuresReportACodeWithoutLocation) {
    tKDX3PageList list;
    nQXHLOG100::tStatus2 status;
    qxbench::failNthAllocation(1);
    list.allocate(5000, false, status, 0);
    // Disarmed before the checks, so that the fault cannot hit a later allocation.
    qxbench::clearAllocationFaults();
    EXPECT_EQ(status.code, -52000);
    EXPECT_EQ(fileOf(status), "");
    EXPECT_EQ(list.getSize(), 0u);
    EXPECT_EQ(list.getPageList().handle, nullptr);

    nQXHLOG100::tStatus2 mapped;
    // The failed attempt left the list empty, so this allocation succeeds without force.
    list.allocate(5000, false, mapped, 0);
    // Armed only after the pages exist, so the failure falls on the mapping.
    qxbench::failNthAllocation(1);
    EXPECT_EQ(list.mapToKernel(mapped), nullptr);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(mapped.code, -52000);
    EXPECT_EQ(info(list).kernelMappings, 0u);
}

TEST_F(tKDX3PageListTest, AnIncomingErrorDoesNothing) {
    tKDX3PageList list;
    nQXHLOG100::tStatus2 good;
    list.allocate(5000, false, good, 0);
    const std::int64_t live = qxbench::liveAllocations();
    nQXHLOG100::tStatus2 failed;
    failed.code = -50003;
    // Force is set, so nothing but the incoming error can stop the buffer from being replaced.
    list.allocate(100, true, failed, 0);
    EXPECT_EQ(list.mapToKernel(failed), nullptr);
    list.destroy(failed);
    EXPECT_EQ(failed.code, -50003);
    // Neither the allocation nor destroy acted: the 5000 bytes are still held, and the list's
    // destructor has to free them before the leak check.
    EXPECT_EQ(list.getSize(), 5000u);
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
