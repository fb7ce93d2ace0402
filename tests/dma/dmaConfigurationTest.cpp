/*
 * Checks what configuration_ turns a size, flags and an alignment into, and what it reports when
 * it refuses. A test first sets the addressing mode, the device or a qxbench condition where it
 * needs one, since the allocation depends on that state. It then allocates into a page list and
 * reads the result back through the list's handle. Lists that were filled go back through
 * freeDMABuffer, while a refused request must leave a null handle.
 */
#include "tDMATest.h"

namespace {

using qxtest::expectReport;
using qxtest::kPage;
using qxtest::tDMAConfiguration;
using qxtest::tPageList;
using qxtest::tStatus;
using tDMABuffers = qxtest::tDMATest;

constexpr const char* kConfigurationFile = "qxadub/protons/dma/tDMAConfiguration";
constexpr const char* kMemoryFile = "qxadub/quarks/memory";

// Sizes are rounded up to whole pages: 88 bytes take one page, kPage + 1 takes two, and 3 * kPage
// stays at three. Alignments from 1 up to the page size itself are accepted and leave the offset
// at 0.
TEST_F(tDMABuffers, WholePagesAtOffsetZeroWithTheFlagsAsked) {
    struct tCase {
        std::uint64_t size;
        std::uint32_t flags;
        std::uint64_t alignment;
        std::uint64_t pages;
    };
    const tCase cases[] = {
        {88, 4, 8, 1},  // the interrupt word buffer
        {512, 5, 512, 1}, {kPage, 5, 512, 1}, {kPage + 1, 5, 512, 2}, {1, 0, kPage, 1}, {3 * kPage, 0, 1, 3},
    };
    for (const tCase& c : cases) {
        tStatus status(tStatus::kExtended);
        tPageList pages;
        configuration_.allocateDMABuffer(pages, c.size, c.flags, status, c.alignment);
        // A fatal check, because the lines below read the page list through its handle.
        ASSERT_EQ(status.code, 0) << c.size;
        EXPECT_EQ(pages.size, c.pages * kPage) << c.size;
        EXPECT_EQ(pages.offset, 0u);
        qxbench::tPageListInfo info{};
        ASSERT_TRUE(qxbench::describePageList(pages.handle, info));
        EXPECT_EQ(info.pages, c.pages);
        EXPECT_EQ(info.flags, c.flags);
        // No device was set here, and -1 is the node reported in that case.
        EXPECT_EQ(info.numaNode, -1);
        configuration_.freeDMABuffer(pages);
        EXPECT_EQ(pages.size, 0u);
        EXPECT_EQ(pages.handle, nullptr);
    }
}

TEST_F(tDMABuffers, ThirtyTwoBitBoardsGetPagesBelow4G) {
    // With pages placed above 4G the two modes become distinguishable; otherwise full addressing
    // could also return a low address and the comparison below would fail.
    qxbench::setPagesAbove4G(true);
    for (std::uint32_t mode : {tDMAConfiguration::kAddressing32Bit, tDMAConfiguration::kAddressingFull}) {
        configuration_.setAddressingMode(mode);
        tStatus status;
        tPageList pages;
        configuration_.allocateDMABuffer(pages, kPage, 5, status, 512);
        ASSERT_EQ(status.code, 0);
        qxbench::tPageListInfo info{};
        qxbench::describePageList(pages.handle, info);
        std::uint64_t address = 0, length = 0;
        nQXWEP220_tPageList_getPhysicalAddress(pages.handle, 0, &address, &length);
        const bool thirtyTwoBit = mode == tDMAConfiguration::kAddressing32Bit;
        // The 32-bit mode adds the bit of value 2 to the flags asked, so 5 becomes 7; full
        // addressing passes 5 on unchanged.
        EXPECT_EQ(info.flags, thirtyTwoBit ? 7u : 5u) << mode;
        EXPECT_EQ(address < qxtest::k4G, thirtyTwoBit) << mode;
        configuration_.freeDMABuffer(pages);
    }
}

TEST_F(tDMABuffers, ADeviceRecordTakesItsNode) {
    const tDMAConfiguration::tDevice device{3, nullptr};
    configuration_.setDevice(&device);
    tStatus status;
    tPageList pages;
    configuration_.allocateDMABuffer(pages, 88, 4, status, 8);
    ASSERT_EQ(status.code, 0);
    qxbench::tPageListInfo info{};
    qxbench::describePageList(pages.handle, info);
    EXPECT_EQ(info.numaNode, 3);
    configuration_.freeDMABuffer(pages);
}

TEST_F(tDMABuffers, RefusalsReportTheirCodeAndLine) {
    struct tCase {
        const char* what;
        std::uint32_t mode;
        std::uint64_t alignment;
        bool numa;
        bool failAllocation;
        std::int64_t code;
        const char* file;
        std::uint64_t line;
    };
    const tCase cases[] = {
        {"mode unset", 0, 8, false, false, -52002, kConfigurationFile, 69},
        {"mode unset, numa", 0, 8, true, false, -52002, kConfigurationFile, 69},
        {"alignment 3", 2, 3, false, false, -52005, kMemoryFile, 721},
        {"alignment 0", 2, 0, false, false, -52005, kMemoryFile, 721},
        {"alignment above the page", 2, 2 * kPage, false, false, -52005, kMemoryFile, 721},
        {"alignment 3, numa", 2, 3, true, false, -52005, kMemoryFile, 923},
        {"no pages", 2, 8, false, true, -52000, kMemoryFile, 893},
        {"no pages, numa", 2, 8, true, true, -52000, kMemoryFile, 1002},
    };
    const tDMAConfiguration::tDevice device{1, nullptr};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        configuration_.setAddressingMode(c.mode);
        configuration_.setDevice(c.numa ? &device : nullptr);
        tStatus status(tStatus::kExtended);
        // Starting from 7 and 9 tells a record that was never written from one that was cleared to
        // 0.
        tPageList pages{7, 9, nullptr};
        // Armed right before the call, so that the first allocation counted is one made by
        // allocateDMABuffer.
        if (c.failAllocation) qxbench::failNthAllocation(1);
        configuration_.allocateDMABuffer(pages, 88, 4, status, c.alignment);
        expectReport(status, c.code, c.file, c.line);
        const std::uint64_t untouched = c.mode == 0 ? 7 : 0;  // mode unset leaves the record as it was
        EXPECT_EQ(pages.size, untouched);
        EXPECT_EQ(pages.offset, c.mode == 0 ? 9u : 0u);
        EXPECT_EQ(pages.handle, nullptr);
        qxbench::clearAllocationFaults();
    }
}

TEST_F(tDMABuffers, AnIncomingErrorAllocatesNothing) {
    tStatus status;
    status.code = -1;
    tPageList pages;
    // A null handle alone would not reveal memory that was taken and then dropped, so the live
    // count is compared as well.
    const std::int64_t live = qxbench::liveAllocations();
    configuration_.allocateDMABuffer(pages, 88, 4, status, 8);
    EXPECT_EQ(status.code, -1);
    EXPECT_EQ(pages.handle, nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
