/*
 * Checks how page lists are created, placed on the bus, mapped and destroyed, while qxbench steers
 * the conditions and records misuse. The helpers turn a list into bus addresses, and several tests
 * then compare what a kernel mapping shows with what dmaRead and dmaWrite see at those addresses.
 * Steering calls set state outside the list, so they come before the creation they are meant to
 * affect. takeFailures hands over the recorded failures and empties the record, so its place in a
 * test decides which actions its count covers.
 */
#include "tKernelTest.h"

#include <qx/wep/wepMemory.h>
#include <qx/wep/wepPageList.h>

#include <cstring>
#include <functional>

namespace {

using tPageLists = qxtest::tKernelTest;

constexpr std::uint64_t kPage = 4096;
// First address past the 32-bit range. The end of a run is exclusive, so a run that ends exactly
// here still lies wholly below 4 GB.
constexpr std::uint64_t k4G = 0x100000000;

struct tRunSeen {
    std::uint64_t address;
    std::uint64_t pages;
};

// The list's runs as its users see them: walking the offsets by contiguous length.
std::vector<tRunSeen> runsOf(const nQXWEP_tPageList* list, std::uint64_t pages) {
    std::vector<tRunSeen> runs;
    // Each step starts at a run's first byte, where the returned length is that of the whole run,
    // so adding it lands on the next run. Seven pages in the default pattern are visited at page
    // offsets 0, 3, 4 and 6.
    for (std::uint64_t offset = 0; offset < pages * kPage;) {
        std::uint64_t address = 0;
        std::uint64_t length = 0;
        EXPECT_EQ(nQXWEP220_tPageList_getPhysicalAddress(list, offset, &address, &length), 0);
        // A zero length would leave the offset where it is and the loop would not end.
        if (length == 0) break;
        runs.push_back({address, length / kPage});
        offset += length;
    }
    return runs;
}

// Takes a byte offset into the list. The call's result is not checked: the address starts as 0,
// and an offset past the end is answered with 0 too, so a failed lookup shows as 0.
std::uint64_t busAddressOf(const nQXWEP_tPageList* list, std::uint64_t offset) {
    std::uint64_t address = 0;
    std::uint64_t length = 0;
    nQXWEP220_tPageList_getPhysicalAddress(list, offset, &address, &length);
    return address;
}

// The pattern repeats until the pages are used up, and the last run is cut to what is left: seven
// pages with {3, 1, 2} give 3, 1, 2 and then 1 of the next 3. An empty steered pattern gives one
// run. A 0 entry counts as one page, so {2, 0} splits four pages into 2, 1 and 1.
TEST_F(tPageLists, PagesLieInSeparateRunsOfTheSteeredPattern) {
    struct tCase {
        std::vector<std::uint32_t> pattern;
        // False leaves the pattern alone. A steered pattern stays in force for later lists, so the
        // unsteered case has to come first in the table to see the default.
        bool steer;
        std::uint64_t pages;
        std::vector<std::uint64_t> runs;
    };
    const tCase cases[] = {
        {{}, false, 7, {3, 1, 2, 1}},  // the default pattern {3, 1, 2}
        {{1}, true, 3, {1, 1, 1}},    {{8}, true, 5, {5}}, {{}, true, 4, {4}}, {{2, 0}, true, 4, {2, 1, 1}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.pages);
        if (c.steer) qxbench::setPageRuns(c.pattern);
        nQXWEP_tPageList* list = nQXWEP220_tPageList_createFromAllocation(c.pages, 4);
        ASSERT_NE(list, nullptr);
        const auto runs = runsOf(list, c.pages);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].pages, c.runs[i]);
            EXPECT_EQ(runs[i].address % kPage, 0u);
            // Strictly greater: the runs rise in address with a gap between them, so an access
            // cannot pass from one to the next without leaving the pages.
            if (i > 0) {
                EXPECT_GT(runs[i].address, runs[i - 1].address + runs[i - 1].pages * kPage) << "runs touch";
            }
            EXPECT_LT(runs[i].address + runs[i].pages * kPage, k4G);
        }
        nQXWEP220_tPageList_destroy(list);
    }
}

TEST_F(tPageLists, PhysicalAddressInsideARunCountsToTheRunsEnd) {
    nQXWEP_tPageList* list = nQXWEP220_tPageList_createFromAllocation(4, 4);  // runs of 3 and 1 pages
    const std::uint64_t first = busAddressOf(list, 0);
    std::uint64_t address = 0;
    std::uint64_t length = 0;
    // A lookup inside a run returns the bytes left in it. Offset 4196 in the three-page run leaves
    // 12288 - 4196 = 8092 bytes, which is two pages less 100.
    EXPECT_EQ(nQXWEP220_tPageList_getPhysicalAddress(list, kPage + 100, &address, &length), 0);
    EXPECT_EQ(address, first + kPage + 100);
    EXPECT_EQ(length, 2 * kPage - 100);
    EXPECT_EQ(nQXWEP220_tPageList_getPhysicalAddress(list, 4 * kPage - 1, &address, &length), 0);
    EXPECT_EQ(length, 1u);
    nQXWEP220_tPageList_destroy(list);
}

// With the switch on, lists with flags 4 and 5 go above 4 GB, while nQXWEP_kPagesBelow4G in the
// flags overrides the switch and keeps the pages below.
TEST_F(tPageLists, FourGigabyteSwitchesPlaceThePages) {
    struct tCase {
        bool above;
        std::uint32_t flags;
        bool expectAbove;
    };
    const tCase cases[] = {
        {false, 4, false}, {true, 4, true}, {true, 5, true}, {true, 4 | nQXWEP_kPagesBelow4G, false}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.flags);
        qxbench::setPagesAbove4G(c.above);
        nQXWEP_tPageList* list = nQXWEP220_tPageList_createFromAllocation(6, c.flags);
        for (const tRunSeen& run : runsOf(list, 6)) {
            if (c.expectAbove) {
                EXPECT_GE(run.address, k4G);
            } else {
                EXPECT_LE(run.address + run.pages * kPage, k4G);
            }
        }
        nQXWEP220_tPageList_destroy(list);
    }
    // The last case leaves pages above 4 GB switched on, yet this still answers 0: what is
    // reported about addressable memory has a switch of its own.
    EXPECT_EQ(nQXWEP200_isAddressableMemOver4G(), 0);
    qxbench::setAddressableMemOver4G(true);
    EXPECT_NE(nQXWEP200_isAddressableMemOver4G(), 0);
}

TEST_F(tPageLists, PlacementAtAnAddressIsOnceAndNeverOverlapsLivePages) {
    qxbench::setPageRuns({2});
    // 0xFFFFF000 is the last page below 4 GB, so the second page starts at 0x100000000 and the run
    // ends at 0x100001000.
    qxbench::placeNextPagesAt(0xFFFFF000);
    nQXWEP_tPageList* across = nQXWEP220_tPageList_createFromAllocation(2, 4);
    const auto runs = runsOf(across, 2);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].address, 0xFFFFF000u);  // one run of 8192 bytes that crosses 4 GB
    // The request was used up by the list before, so this one goes back to ordinary placement,
    // below the run that is still live.
    nQXWEP_tPageList* after = nQXWEP220_tPageList_createFromAllocation(1, 4);
    EXPECT_LT(busAddressOf(after, 0), 0xFFFFF000u);

    // kPage is 64 bits wide, so the sum is 0x100000000 and does not wrap to 0. That is the second
    // page of the live list; the new page has to move to 0x100001000 or beyond.
    qxbench::placeNextPagesAt(0xFFFFF000 + kPage);  // inside the live run
    nQXWEP_tPageList* moved = nQXWEP220_tPageList_createFromAllocation(1, 4);
    EXPECT_GE(busAddressOf(moved, 0), 0x100001000u);
    for (auto* list : {across, after, moved}) nQXWEP220_tPageList_destroy(list);
}

// Twenty lists of 256 MB take 5 GB in all, but one is live at a time, so they fit below 4 GB as
// long as addresses of destroyed lists are used again.
TEST_F(tPageLists, PagesBelow4GStayBelowItWhenManyListsCameAndWent) {
    qxbench::setPageRuns({});
    constexpr std::uint64_t kLargest = 65536;  // 256 MB: sixteen of them pass 4 GB
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        nQXWEP_tPageList* list = nQXWEP220_tPageList_createFromAllocation(kLargest, 4);
        ASSERT_NE(list, nullptr);
        const auto runs = runsOf(list, kLargest);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_LE(runs[0].address + kLargest * kPage, k4G);
        nQXWEP220_tPageList_destroy(list);
    }
}

TEST_F(tPageLists, EveryOffsetOfManyRunsFindsItsRun) {
    constexpr std::uint64_t kPages = 600;  // 300 runs of the default pattern {3, 1, 2}
    nQXWEP_tPageList* list = nQXWEP220_tPageList_createFromAllocation(kPages, 4);
    const auto runs = runsOf(list, kPages);
    ASSERT_EQ(runs.size(), 300u);
    // Pages of the runs already passed, which turns a position within a run into an offset within
    // the list.
    std::uint64_t firstPage = 0;
    for (const tRunSeen& run : runs) {
        // The first byte, one inside the second page and the last byte of the run.
        for (const std::uint64_t at : {std::uint64_t{0}, kPage + 8, run.pages * kPage - 1}) {
            // A one-page run has no second page: 4104 is past its 4096 bytes and would fall into
            // the next run.
            if (at >= run.pages * kPage) continue;
            std::uint64_t address = 0;
            std::uint64_t length = 0;
            ASSERT_EQ(nQXWEP220_tPageList_getPhysicalAddress(list, firstPage * kPage + at, &address, &length), 0);
            EXPECT_EQ(address, run.address + at);
            EXPECT_EQ(length, run.pages * kPage - at);
        }
        firstPage += run.pages;
    }
    nQXWEP220_tPageList_destroy(list);
}

TEST_F(tPageLists, PagesOfAListMadeAfterAnotherOfItsSizeStartZeroed) {
    // The second and third rounds follow a list of the same size whose first and last words were
    // left as 0xA5A5A5A5, so contents carried over would show.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        nQXWEP_tPageList* list = nQXWEP220_tPageList_createFromAllocation(2, 4);
        auto* mapped = static_cast<std::uint8_t*>(nQXWEP220_tPageList_mapToKernel(list, 0, 2));
        ASSERT_NE(mapped, nullptr);
        for (const std::uint64_t at : {std::uint64_t{0}, 2 * kPage - 4}) {
            EXPECT_EQ(nQXWEP100_memoryRead32(mapped + at), 0u);
            // Starts at 1 so that a read that copies nothing cannot pass for a zero.
            std::uint32_t seen = 1;
            EXPECT_TRUE(qxbench::dmaRead(busAddressOf(list, at), &seen, sizeof seen));
            EXPECT_EQ(seen, 0u);
            nQXWEP100_memoryWrite32(mapped + at, 0xA5A5A5A5);
        }
        nQXWEP220_tPageList_unmapFromKernel(list, mapped);
        // A mapping made again shows what the pages hold.
        mapped = static_cast<std::uint8_t*>(nQXWEP220_tPageList_mapToKernel(list, 0, 2));
        ASSERT_NE(mapped, nullptr);
        EXPECT_EQ(nQXWEP100_memoryRead32(mapped), 0xA5A5A5A5u);
        nQXWEP220_tPageList_unmapFromKernel(list, mapped);
        nQXWEP100_memoryRead32(mapped);  // the region went with the mapping
        EXPECT_EQ(qxbench::takeFailures().size(), 1u);
        nQXWEP220_tPageList_destroy(list);
    }
}

// A small list is kept whole at its destroy for the next list of its size: that list is made as a
// fresh one, with its own flags, node and runs (more or fewer than the one before), found at their
// new bus addresses, while the old ones lie in no page list.
TEST_F(tPageLists, AListMadeOnTheKeptRecordsOfAnotherIsItsOwn) {
    struct tCase {
        std::vector<std::uint32_t> pattern;
        std::uint32_t flags;
        std::int64_t node;  // -1: the plain form
        std::vector<std::uint64_t> runs;
    };
    // Neighbouring cases differ in flags, node and number of runs, which goes 1, 3, 2, 1, so a
    // value left over from the list before would show.
    const tCase cases[] = {
        {{}, 6, 3, {3}},
        {{1}, 4, -1, {1, 1, 1}},
        {{2}, 5, 1, {2, 1}},
        {{}, 4, -1, {3}},
    };
    std::vector<std::uint64_t> before;
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.node);
        qxbench::setPageRuns(c.pattern);
        nQXWEP_tPageList* list =
            c.node < 0 ? nQXWEP220_tPageList_createFromAllocation(3, c.flags)
                       : nQXWEP1_tPageList_createFromAllocationNUMA(3, c.flags, static_cast<std::uint32_t>(c.node));
        ASSERT_NE(list, nullptr);
        qxbench::tPageListInfo info{};
        ASSERT_TRUE(qxbench::describePageList(list, info));
        EXPECT_EQ(info.flags, c.flags);
        EXPECT_EQ(info.numaNode, c.node);
        EXPECT_EQ(info.kernelMappings, 0u);
        const auto runs = runsOf(list, 3);
        ASSERT_EQ(runs.size(), c.runs.size());
        std::uint32_t seen = 1;
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].pages, c.runs[i]);
            // Each run gets a different word, 0x5A000000 for the first and 0x5A000001 for the
            // next, so what the run before left in seen cannot pass for this one's. It goes into
            // the last four bytes to reach the run's far end.
            const std::uint32_t word = 0x5A000000u + static_cast<std::uint32_t>(i);
            EXPECT_TRUE(qxbench::dmaWrite(runs[i].address + runs[i].pages * kPage - 4, &word, sizeof word));
            EXPECT_TRUE(qxbench::dmaRead(runs[i].address + runs[i].pages * kPage - 4, &seen, sizeof seen));
            EXPECT_EQ(seen, word);
        }
        // Also empties the record, so the count below covers just the reads of the old addresses:
        // one failure for each, which makes 1, 3 and 2 in the last three passes.
        EXPECT_TRUE(qxbench::takeFailures().empty());
        for (const std::uint64_t gone : before) EXPECT_FALSE(qxbench::dmaRead(gone, &seen, sizeof seen));
        EXPECT_EQ(qxbench::takeFailures().size(), before.size());
        before.clear();
        for (const tRunSeen& run : runs) before.push_back(run.address);
        nQXWEP220_tPageList_destroy(list);
    }
}

// A second destroy of a small list is reported and leaves the keep as it was: the next two lists of
// that size are two lists, not one handed out twice.
TEST_F(tPageLists, ASecondDestroyIsReportedAndTheKeptListIsHandedOutOnce) {
    nQXWEP_tPageList* list = nQXWEP220_tPageList_createFromAllocation(2, 4);
    ASSERT_NE(list, nullptr);
    nQXWEP220_tPageList_destroy(list);
    EXPECT_TRUE(qxbench::takeFailures().empty());
    nQXWEP220_tPageList_destroy(list);
    EXPECT_EQ(qxbench::takeFailures().size(), 1u);
    nQXWEP_tPageList* first = nQXWEP220_tPageList_createFromAllocation(2, 4);
    // Both lists are live at once, so a list kept twice would come back here as the same pointer
    // with the same bus address.
    nQXWEP_tPageList* second = nQXWEP220_tPageList_createFromAllocation(2, 4);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(busAddressOf(first, 0), busAddressOf(second, 0));
    nQXWEP220_tPageList_destroy(first);
    nQXWEP220_tPageList_destroy(second);
    EXPECT_TRUE(qxbench::takeFailures().empty());
}

// Placement goes on behind the list made last, yet steps over a live page that lies right behind
// it; and it goes on rightly once a large list (whose registry entries are dropped, not kept) came
// and went while a live page lies far ahead.
TEST_F(tPageLists, PlacementBehindTheLastListStepsOverALivePageRightBehindIt) {
    qxbench::setPageRuns({1});
    nQXWEP_tPageList* probe = nQXWEP220_tPageList_createFromAllocation(1, 4);
    const std::uint64_t start = busAddressOf(probe, 0);  // the next list goes two pages on
    nQXWEP220_tPageList_destroy(probe);
    // Puts a live page where the list after last would go. The requested placement leaves the
    // ordinary position alone: last still goes two pages behind the probe, one for the probe's
    // page and one for the gap.
    qxbench::placeNextPagesAt(start + 4 * kPage);
    nQXWEP_tPageList* ahead = nQXWEP220_tPageList_createFromAllocation(1, 4);
    nQXWEP_tPageList* last = nQXWEP220_tPageList_createFromAllocation(1, 4);
    nQXWEP_tPageList* next = nQXWEP220_tPageList_createFromAllocation(1, 4);
    EXPECT_EQ(busAddressOf(ahead, 0), start + 4 * kPage);
    EXPECT_EQ(busAddressOf(last, 0), start + 2 * kPage);
    EXPECT_EQ(busAddressOf(next, 0), start + 6 * kPage);  // not on the live page at start + 4 pages

    qxbench::placeNextPagesAt(start + 1000 * kPage);
    nQXWEP_tPageList* far = nQXWEP220_tPageList_createFromAllocation(1, 4);
    // With an empty pattern the 40 pages are one run, pages 8 to 47 counted from start. A gap of
    // one page follows, so the next list goes to page 49, and the live page at 1000 does not draw
    // it further ahead.
    qxbench::setPageRuns({});
    nQXWEP220_tPageList_destroy(nQXWEP220_tPageList_createFromAllocation(40, 4));  // at start + 8 pages
    nQXWEP_tPageList* after = nQXWEP220_tPageList_createFromAllocation(1, 4);
    EXPECT_EQ(busAddressOf(after, 0), start + 49 * kPage);
    for (auto* list : {ahead, last, next, far, after}) nQXWEP220_tPageList_destroy(list);
}

TEST_F(tPageLists, KernelMappingIsARegionOfThePagesWhileMapped) {
    nQXWEP_tPageList* list = nQXWEP220_tPageList_createFromAllocation(4, 4);
    // The mapping begins at page 1 of the list, so offsets into it are one page short of offsets
    // into the list: mapped + kPage + 8 is list offset 2 * kPage + 8, which is again + 8.
    auto* mapped = static_cast<std::uint8_t*>(nQXWEP220_tPageList_mapToKernel(list, 1, 2));
    ASSERT_NE(mapped, nullptr);
    auto* again = static_cast<std::uint8_t*>(nQXWEP220_tPageList_mapToKernel(list, 2, 1));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, mapped + kPage);  // a mapping of its own, over the same page

    nQXWEP100_memoryWrite32(mapped + kPage + 8, 0xA5A50001);  // page 2
    EXPECT_EQ(nQXWEP100_memoryRead32(again + 8), 0xA5A50001u);
    std::uint32_t seen = 0;
    EXPECT_TRUE(qxbench::dmaRead(busAddressOf(list, 2 * kPage + 8), &seen, sizeof seen));
    EXPECT_EQ(seen, 0xA5A50001u);
    const std::uint32_t pushed = 0x5A5A0002;
    EXPECT_TRUE(qxbench::dmaWrite(busAddressOf(list, kPage + 4), &pushed, sizeof pushed));  // page 1
    EXPECT_EQ(nQXWEP100_memoryRead32(mapped + 4), pushed);
    EXPECT_TRUE(qxbench::takeFailures().empty());

    qxbench::tPageListInfo info{};
    ASSERT_TRUE(qxbench::describePageList(list, info));
    EXPECT_EQ(info.kernelMappings, 2u);
    nQXWEP220_tPageList_unmapFromKernel(list, mapped);
    nQXWEP220_tPageList_unmapFromKernel(list, again);
    nQXWEP100_memoryRead32(again + 8);  // the region went with the mapping
    EXPECT_EQ(qxbench::takeFailures().size(), 1u);
    nQXWEP220_tPageList_destroy(list);
}

TEST_F(tPageLists, OnePageMappingForCopies) {
    nQXWEP_tPageList* list = nQXWEP220_tPageList_createFromAllocation(3, 0);
    // Counted after the creation, so the list's own allocation is in the baseline and just the
    // mapping is measured.
    const auto live = qxbench::liveAllocations();
    auto* page = static_cast<std::uint8_t*>(nQXWEP220_tPageList_mapOnePageToKernel(list, 2));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), live);  // never fails, so not counted
    std::memcpy(page + 10, "copy", 4);
    char seen[4] = {};
    EXPECT_TRUE(qxbench::dmaRead(busAddressOf(list, 2 * kPage + 10), seen, 4));
    EXPECT_EQ(std::memcmp(seen, "copy", 4), 0);
    nQXWEP220_tPageList_unmapOnePageFromKernel(list, 2);
    qxbench::tPageListInfo info{};
    qxbench::describePageList(list, info);
    EXPECT_EQ(info.kernelMappings, 0u);
    nQXWEP220_tPageList_destroy(list);
}

TEST_F(tPageLists, AllocationFaultLeavesNothingLive) {
    const auto live = qxbench::liveAllocations();
    // Fails the next allocation and is used up by it, so it is set again before each call that is
    // to fail. The creation further down succeeds without a reset.
    qxbench::failNthAllocation(1);
    EXPECT_EQ(nQXWEP220_tPageList_createFromAllocation(2, 4), nullptr);
    qxbench::failNthAllocation(1);
    EXPECT_EQ(nQXWEP1_tPageList_createFromAllocationNUMA(2, 4, 0), nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), live);

    nQXWEP_tPageList* list = nQXWEP220_tPageList_createFromAllocation(2, 4);
    EXPECT_EQ(qxbench::liveAllocations(), live + 1);
    qxbench::failNthAllocation(1);
    EXPECT_EQ(nQXWEP220_tPageList_mapToKernel(list, 0, 2), nullptr);
    qxbench::tPageListInfo info{};
    qxbench::describePageList(list, info);
    EXPECT_EQ(info.kernelMappings, 0u);
    EXPECT_EQ(qxbench::liveAllocations(), live + 1);
    nQXWEP220_tPageList_destroy(list);
    nQXWEP220_tPageList_destroy(nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), live);
    EXPECT_EQ(nQXWEP220_tPageList_createFromAllocation(0, 4), nullptr);
}

TEST_F(tPageLists, CreationRecordsFlagsAndNode) {
    nQXWEP_tPageList* plain = nQXWEP220_tPageList_createFromAllocation(1, 6);
    nQXWEP_tPageList* numa = nQXWEP1_tPageList_createFromAllocationNUMA(2, 4, 3);
    qxbench::tPageListInfo info{};
    ASSERT_TRUE(qxbench::describePageList(plain, info));
    EXPECT_EQ(info.pages, 1u);
    EXPECT_EQ(info.flags, 6u);
    EXPECT_EQ(info.numaNode, -1);
    ASSERT_TRUE(qxbench::describePageList(numa, info));
    EXPECT_EQ(info.pages, 2u);
    EXPECT_EQ(info.numaNode, 3);
    nQXWEP220_tPageList_destroy(plain);
    nQXWEP220_tPageList_destroy(numa);
}

TEST_F(tPageLists, MisuseIsRecordedAndAnsweredSafely) {
    // One wrong use of a fresh two-page list. Its valid page indexes are 0 and 1, so two pages
    // from page 1, or the single page 2, reach past the end by one.
    struct tCase {
        const char* name;
        std::function<void(nQXWEP_tPageList*)> misuse;
    };
    const tCase cases[] = {
        {"map past the end",
         [](nQXWEP_tPageList* l) { EXPECT_EQ(nQXWEP220_tPageList_mapToKernel(l, 1, 2), nullptr); }},
        {"map of no page", [](nQXWEP_tPageList* l) { EXPECT_EQ(nQXWEP220_tPageList_mapToKernel(l, 0, 0), nullptr); }},
        {"one page past the end",
         [](nQXWEP_tPageList* l) { EXPECT_EQ(nQXWEP220_tPageList_mapOnePageToKernel(l, 2), nullptr); }},
        {"unmap of an unknown address", [](nQXWEP_tPageList* l) { nQXWEP220_tPageList_unmapFromKernel(l, &l); }},
        {"unmap of an unmapped page", [](nQXWEP_tPageList* l) { nQXWEP220_tPageList_unmapOnePageFromKernel(l, 0); }},
        {"address past the end",
         [](nQXWEP_tPageList* l) {
             // Both start at 1 to show that a refused lookup sets them to 0. The offset 2 * kPage
             // is the first one behind the list.
             std::uint64_t address = 1;
             std::uint64_t length = 1;
             EXPECT_EQ(nQXWEP220_tPageList_getPhysicalAddress(l, 2 * kPage, &address, &length), -51009);
             EXPECT_EQ(address, 0u);
             EXPECT_EQ(length, 0u);
         }},
        {"destroyed while mapped", [](nQXWEP_tPageList* l) { nQXWEP220_tPageList_mapToKernel(l, 0, 1); }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        nQXWEP_tPageList* list = nQXWEP220_tPageList_createFromAllocation(2, 4);
        c.misuse(list);
        // Destroyed before the failures are counted: a mapping left behind by a refused call would
        // add a second failure here. In the last case the mapping itself is valid and the destroy
        // makes the one failure.
        nQXWEP220_tPageList_destroy(list);
        EXPECT_EQ(qxbench::takeFailures().size(), 1u);
    }
}

TEST_F(tPageLists, DeviceAccessOutsideThePagesIsRecordedAndCopiesNothing) {
    nQXWEP_tPageList* list = nQXWEP220_tPageList_createFromAllocation(4, 4);  // runs of 3 and 1 pages
    // First byte of the gap behind the three-page run. An access that touches the gap is refused
    // as a whole, even if it begins in valid pages.
    const std::uint64_t endOfFirstRun = busAddressOf(list, 0) + 3 * kPage;
    std::uint8_t buffer[8];
    // A filler that differs from the zeroed pages, so a partial copy of the four valid bytes would
    // show in buffer[0].
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_FALSE(qxbench::dmaRead(endOfFirstRun - 4, buffer, sizeof buffer));  // runs into the gap
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_FALSE(qxbench::dmaWrite(endOfFirstRun, buffer, 1));
    EXPECT_EQ(qxbench::takeFailures().size(), 2u);
    EXPECT_TRUE(qxbench::dmaRead(endOfFirstRun - 4, buffer, 4));
    EXPECT_EQ(buffer[0], 0);  // pages start zeroed
    const std::uint64_t gone = busAddressOf(list, 0);
    nQXWEP220_tPageList_destroy(list);
    EXPECT_FALSE(qxbench::dmaRead(gone, buffer, 1));
    EXPECT_EQ(qxbench::takeFailures().size(), 1u);
}

}  // namespace
