/*
 * Checks how the kernel layer's scatter-gather list splits a byte range of a page list into bus
 * segments. The fixture builds one page list with known contiguous runs and notes where each run
 * starts; the tests map ranges of it and compare the segments with those addresses. A list is
 * created, mapped, walked from iterate onwards and destroyed, and the base fixture checks at the
 * end that no allocation stays live.
 */
#include "tKernelTest.h"

#include <qx/wep/wepSGL.h>

namespace {

constexpr std::uint64_t kPage = 4096;

struct tSegment {
    std::uint64_t address;
    std::uint64_t size;
    bool operator==(const tSegment&) const = default;
};

// Walks the list's own cursor, so it moves that cursor: iterate puts it on the first segment, and
// each nextSegment call follows the reads of the current one.
std::vector<tSegment> segmentsOf(nQXWEP_tSGL* list) {
    std::vector<tSegment> segments;
    nQXWEP220_tSGL_iterate(list);
    for (std::uint64_t i = 0; i < nQXWEP220_tSGL_numSegments(list); ++i) {
        segments.push_back({nQXWEP220_tSGL_getSegmentAddress(list), nQXWEP220_tSGL_getSegmentSize(list)});
        nQXWEP220_tSGL_nextSegment(list);
    }
    return segments;
}

// Seven pages in runs of 3, 1, 2 and 1 pages (the default pattern).
class tSGL : public qxtest::tKernelTest {
protected:
    void SetUp() override {
        // The base goes first so that its allocation count is taken before the page list exists;
        // TearDown therefore destroys the pages before the base compares.
        tKernelTest::SetUp();
        pages_ = nQXWEP220_tPageList_createFromAllocation(7, 4);
        // First page of each run, the sum of the lengths before it: 0, 0+3, 3+1, 4+2.
        for (std::uint64_t firstPage : {0, 3, 4, 6}) {
            std::uint64_t length = 0;
            runs_.push_back(0);
            // The address is written straight into the new element; the pointer is used only in
            // this call, because the next push_back may move the vector's storage.
            nQXWEP220_tPageList_getPhysicalAddress(pages_, firstPage * kPage, &runs_.back(), &length);
        }
    }
    void TearDown() override {
        nQXWEP220_tPageList_destroy(pages_);
        tKernelTest::TearDown();
    }
    nQXWEP_tPageList* pages_ = nullptr;
    std::vector<std::uint64_t> runs_;  // bus address of each run
};

TEST_F(tSGL, SegmentsFollowTheContiguousRunsOfTheRange) {
    struct tCase {
        std::uint64_t offset;
        std::uint64_t size;
        std::vector<std::pair<int, std::uint64_t>> expected;  // {run, offset within it}, size
        std::vector<std::uint64_t> sizes;
    };
    // In the second case run 0 has 12288 - 100 = 12188 bytes left, so the last 100 of the 12288
    // come from run 1. In the third, page 5 is the second page of run 2, hence the offset kPage +
    // 10.
    const tCase cases[] = {
        {0, 7 * kPage, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {3 * kPage, kPage, 2 * kPage, kPage}},
        {100, 3 * kPage, {{0, 100}, {1, 0}}, {3 * kPage - 100, 100}},
        {5 * kPage + 10, 20, {{2, kPage + 10}}, {20}},
        {6 * kPage, kPage, {{3, 0}}, {kPage}},
    };
    // One list serves all cases, so each unmap has to leave it ready for the next map.
    nQXWEP_tSGL* list = nQXWEP220_tSGL_createForPCI(nullptr, 8);
    ASSERT_NE(list, nullptr);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.offset);
        ASSERT_EQ(nQXWEP220_tSGL_map(list, pages_, c.offset, c.size, true), 0);
        std::vector<tSegment> expected;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            expected.push_back({runs_[c.expected[i].first] + c.expected[i].second, c.sizes[i]});
        EXPECT_EQ(segmentsOf(list), expected);
        nQXWEP220_tSGL_prepareForDMA(list);
        nQXWEP220_tSGL_completeDMA(list, c.size);
        nQXWEP220_tSGL_unmap(list);
        EXPECT_EQ(nQXWEP220_tSGL_numSegments(list), 0u);
    }
    nQXWEP220_tSGL_destroy(list);
}

TEST_F(tSGL, IterationEndsWithEmptySegmentsAndRestarts) {
    nQXWEP_tSGL* list = nQXWEP220_tSGL_createForPCI(nullptr, 4);
    // Pages 3 and 4 are neighbours in the range but lie in runs 1 and 2, so they give two
    // segments.
    ASSERT_EQ(nQXWEP220_tSGL_map(list, pages_, 3 * kPage, 2 * kPage, false), 0);
    ASSERT_EQ(nQXWEP220_tSGL_numSegments(list), 2u);
    nQXWEP220_tSGL_iterate(list);
    nQXWEP220_tSGL_nextSegment(list);
    nQXWEP220_tSGL_nextSegment(list);
    // The second step already left the last segment; this third one shows that stepping on past
    // the end stays harmless and reads as address 0, size 0.
    nQXWEP220_tSGL_nextSegment(list);
    EXPECT_EQ(nQXWEP220_tSGL_getSegmentAddress(list), 0u);
    EXPECT_EQ(nQXWEP220_tSGL_getSegmentSize(list), 0u);
    nQXWEP220_tSGL_iterate(list);
    EXPECT_EQ(nQXWEP220_tSGL_getSegmentAddress(list), runs_[1]);
    EXPECT_EQ(nQXWEP220_tSGL_getSegmentSize(list), kPage);
    // The list is destroyed while still mapped.
    nQXWEP220_tSGL_destroy(list);
}

TEST_F(tSGL, MapFailuresLeaveNoSegment) {
    struct tCase {
        const char* name;
        std::uint64_t entries;
        std::uint64_t offset;
        std::uint64_t size;
        std::int32_t benchFault;
        std::int32_t result;
    };
    // Seven pages need four segments, one more than three entries hold. Past the end, 6 * 4096 +
    // 4097 = 28673 is one byte beyond the 28672 of the list.
    const tCase cases[] = {
        {"too few entries", 3, 0, 7 * kPage, 0, nQXWEP_kSGLTooManySegments},
        {"empty range", 8, 0, 0, 0, nQXWEP_kSGLBadArgument},
        {"past the end", 8, 6 * kPage, kPage + 1, 0, nQXWEP_kSGLBadArgument},
        {"offset past the end", 8, 7 * kPage, 1, 0, nQXWEP_kSGLBadArgument},
        {"bench fault", 8, 0, kPage, -51150, -51150},
        {"bench fault outside the table", 8, 0, kPage, -51999, -51999},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        nQXWEP_tSGL* list = nQXWEP220_tSGL_createForPCI(nullptr, c.entries);
        // A successful map first gives the list a segment, so the count of 0 below shows that a
        // failed map also drops the earlier mapping.
        ASSERT_EQ(nQXWEP220_tSGL_map(list, pages_, 0, kPage, true), 0);
        // Set only after the first map, which would otherwise use up the fault.
        if (c.benchFault != 0) qxbench::failNextSGLMap(c.benchFault);
        EXPECT_EQ(nQXWEP220_tSGL_map(list, pages_, c.offset, c.size, true), c.result);
        EXPECT_EQ(nQXWEP220_tSGL_numSegments(list), 0u);
        EXPECT_EQ(nQXWEP220_tSGL_map(list, pages_, 0, kPage, true), 0) << "a fault is for one map only";
        nQXWEP220_tSGL_destroy(list);
    }
    EXPECT_EQ(nQXWEP220_tSGL_map(nullptr, pages_, 0, kPage, true), nQXWEP_kSGLBadArgument);
}

TEST_F(tSGL, CreationUnderAllocationFaultGivesNoList) {
    const auto live = qxbench::liveAllocations();
    // Creation makes one allocation, as the count of live + 1 below shows, so failing the first
    // one makes it return null with nothing left behind.
    qxbench::failNthAllocation(1);
    EXPECT_EQ(nQXWEP220_tSGL_createForPCI(nullptr, 4), nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), live);
    nQXWEP_tSGL* list = nQXWEP220_tSGL_createForPCI(nullptr, 4);
    EXPECT_EQ(qxbench::liveAllocations(), live + 1);
    nQXWEP220_tSGL_destroy(list);
    // Destroying a null list is allowed and changes no count.
    nQXWEP220_tSGL_destroy(nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
