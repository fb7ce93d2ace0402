#include "tDMATest.h"

#include "support/tAllocationFaultWalk.h"

#include "qxadub/protons/dma/tDirectDMAMap.h"

#include <limits>

namespace {

using nQXVEXOR100::nQXADUB000::kDMAFromDevice;
using nQXVEXOR100::nQXADUB000::kDMAToDevice;
using nQXVEXOR100::nQXADUB000::tDirectDMAMap;
using qxtest::deviceBytes;
using qxtest::expectReport;
using qxtest::k4G;
using qxtest::kPage;
using qxtest::segmentsOf;
using qxtest::tDMAConfiguration;
using qxtest::tDMASegment;
using qxtest::tPageList;
using qxtest::tStatus;

constexpr std::uint64_t kEverything = std::numeric_limits<std::uint64_t>::max();

std::uint64_t busAddress(const tPageList& pages, std::uint64_t at) {
    std::uint64_t address = 0, length = 0;
    nQXWEP220_tPageList_getPhysicalAddress(pages.handle, pages.offset + at, &address, &length);
    return address;
}

class tDirectMaps : public qxtest::tDMATest {
protected:
    void TearDown() override {
        destroyPages(pages_);
        tDMATest::TearDown();
    }
    tPageList pages_;
};

TEST_F(tDirectMaps, OneSegmentPerContiguousRunOfTheRange) {
    pages_ = makePages(6);  // runs of 3, 1 and 2 pages
    const std::uint64_t run[] = {busAddress(pages_, 0), busAddress(pages_, 3 * kPage), busAddress(pages_, 4 * kPage)};
    struct tCase {
        std::uint64_t offset;
        std::uint64_t size;
        std::vector<tDMASegment> expected;
    };
    const tCase cases[] = {
        {0, 6 * kPage, {{run[0], 3 * kPage}, {run[1], kPage}, {run[2], 2 * kPage}}},
        {100, 4 * kPage, {{run[0] + 100, 3 * kPage - 100}, {run[1], kPage}, {run[2], 100}}},
        {4 * kPage + 8, 16, {{run[2] + 8, 16}}},
        {kPage, 0, {}},
    };
    tStatus status;
    tDirectDMAMap map(&configuration_, status);
    for (const tCase& c : cases) {
        map.load(pages_, c.offset, c.size, kDMAFromDevice, status);
        ASSERT_EQ(status.code, 0);
        EXPECT_EQ(map.numSGLSegments(), c.expected.size());
        EXPECT_EQ(segmentsOf(map), c.expected) << c.offset;
        EXPECT_EQ(map.getBounceCount(), 0u);
        map.unload();
    }
    EXPECT_EQ(map.getSegmentCapacity(), 7u);  // pages + 1
}

TEST_F(tDirectMaps, PastTheLastSegmentComesNothingAndTheIteratorStays) {
    pages_ = makePages(1);
    tStatus status;
    tDirectDMAMap map(&configuration_, status);
    map.load(pages_, 0, 88, kDMAFromDevice, status);
    map.resetSGLIterator();
    EXPECT_EQ(map.nextSGLSegment(), (tDMASegment{busAddress(pages_, 0), 88}));
    EXPECT_FALSE(map.moreSGLSegments());
    EXPECT_EQ(map.nextSGLSegment(), (tDMASegment{0, 0}));
    EXPECT_EQ(map.nextSGLSegment(), (tDMASegment{0, 0}));
    map.resetSGLIterator();
    EXPECT_TRUE(map.moreSGLSegments());  // still at the end before: one segment again after a reset
    map.unload();
    EXPECT_FALSE(map.moreSGLSegments());
    EXPECT_EQ(map.nextSGLSegment(), (tDMASegment{0, 0}));
}

TEST_F(tDirectMaps, ARangeOutsideThePagesIsRefusedAndLeavesTheMapUnloaded) {
    pages_ = makePages(2);
    const std::pair<std::uint64_t, std::uint64_t> cases[] = {
        {0, 2 * kPage + 1}, {2 * kPage + 1, 0}, {kPage, kEverything}, {kEverything, 2}};
    tStatus ok;
    tDirectDMAMap map(&configuration_, ok);
    for (const auto& [offset, size] : cases) {
        map.load(pages_, 0, kPage, kDMAToDevice, ok);
        ASSERT_EQ(ok.code, 0);
        tStatus status(tStatus::kExtended);
        map.load(pages_, offset, size, kDMAToDevice, status);
        expectReport(status, -52005, "qxadub/protons/dma/tDirectDMAMap", 131);
        EXPECT_EQ(map.numSGLSegments(), 0u);
        EXPECT_EQ(map.getSize(), 0u);
        EXPECT_FALSE(map.moreSGLSegments());
    }
}

// Where the pages lie decides, with the addressing mode, what is bounced.
TEST_F(tDirectMaps, BouncePlanningByAddressingModeAndPlace) {
    struct tPiece {
        bool bounced;
        std::uint64_t at;  // bus address, or byte position in the bounce pages
        std::uint64_t size;
    };
    struct tCase {
        const char* what;
        std::uint32_t mode;
        bool memoryOver4G;
        std::uint64_t place;
        std::uint32_t pagesPerRun;
        std::uint64_t pages;
        std::vector<tDirectDMAMap::tBounceRange> ranges;
        std::vector<tPiece> segments;
    };
    const tCase cases[] = {
        {"below", 1, true, 0x80000000, 2, 2, {}, {{false, 0x80000000, 2 * kPage}}},
        {"ending at 4 GB", 1, true, 0xFFFFE000, 2, 2, {}, {{false, 0xFFFFE000, 2 * kPage}}},
        {"across", 1, true, 0xFFFFF000, 2, 2, {{0, 2 * kPage, 0}}, {{true, 0, 2 * kPage}}},
        {"above", 1, true, k4G, 2, 2, {{0, 2 * kPage, 0}}, {{true, 0, 2 * kPage}}},
        {"below then above, one range",
         1,
         true,
         0xFFFFC000,
         1,
         4,
         {{2 * kPage, 2 * kPage, 0}},
         {{false, 0xFFFFC000, kPage}, {false, 0xFFFFE000, kPage}, {true, 0, kPage}, {true, kPage, kPage}}},
        {"across, mode 2", 2, true, 0xFFFFF000, 2, 2, {}, {{false, 0xFFFFF000, 2 * kPage}}},
        {"across, mode 0", 0, true, 0xFFFFF000, 2, 2, {}, {{false, 0xFFFFF000, 2 * kPage}}},
        {"across, no memory above 4 GB", 1, false, 0xFFFFF000, 2, 2, {}, {{false, 0xFFFFF000, 2 * kPage}}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        qxbench::setAddressableMemOver4G(c.memoryOver4G);
        qxbench::setPageRuns({c.pagesPerRun});
        qxbench::placeNextPagesAt(c.place);
        configuration_.setAddressingMode(c.mode);
        pages_ = makePages(c.pages);
        tStatus status;
        {
            tDirectDMAMap map(&configuration_, status);
            map.load(pages_, 0, pages_.size, kDMAFromDevice, status);
            ASSERT_EQ(status.code, 0);
            ASSERT_EQ(map.getBounceCount(), c.ranges.size());
            for (std::size_t i = 0; i < c.ranges.size(); ++i) {
                EXPECT_EQ(map.getBounceRanges()[i].start, c.ranges[i].start);
                EXPECT_EQ(map.getBounceRanges()[i].length, c.ranges[i].length);
                EXPECT_EQ(map.getBounceRanges()[i].bounceOffset, c.ranges[i].bounceOffset);
            }
            std::vector<tDMASegment> expected;
            for (const tPiece& piece : c.segments)
                expected.push_back(
                    {piece.bounced ? busAddress(map.getBouncePages(), piece.at) : piece.at, piece.size});
            EXPECT_EQ(segmentsOf(map), expected);
            if (!c.ranges.empty()) {
                for (const tDMASegment& s : segmentsOf(map)) EXPECT_LE(s.address + s.size, k4G);
            }
        }
        destroyPages(pages_);
    }
}

TEST_F(tDirectMaps, BouncePagesLastAcrossLoadsAndOnlyGrow) {
    qxbench::setAddressableMemOver4G(true);
    qxbench::setPagesAbove4G(true);
    configuration_.setAddressingMode(tDMAConfiguration::kAddressing32Bit);
    pages_ = makePages(4);
    tStatus status;
    tDirectDMAMap map(&configuration_, status);
    const std::pair<std::uint64_t, std::uint64_t> loads[] = {{2 * kPage, 2}, {kPage, 2}, {3 * kPage + 1, 4}};
    for (const auto& [size, bouncePages] : loads) {
        map.load(pages_, 0, size, kDMAToDevice, status);
        ASSERT_EQ(status.code, 0);
        EXPECT_EQ(map.getBouncePages().size, bouncePages * kPage) << size;
        map.unload();
    }
}

// A range at an odd offset of pages that lie across 4 GB, copied page by page at both ends.
class tBounceCopies : public tDirectMaps {
protected:
    void SetUp() override {
        tDirectMaps::SetUp();
        qxbench::setAddressableMemOver4G(true);
        configuration_.setAddressingMode(tDMAConfiguration::kAddressing32Bit);
    }
};

TEST_F(tBounceCopies, ToTheDeviceOnlyWhenPrepared) {
    qxbench::setPageRuns({3});
    qxbench::placeNextPagesAt(0xFFFFF000);
    pages_ = makePages(3);
    constexpr std::uint64_t kOffset = 100;
    constexpr std::uint64_t kSize = 2 * kPage + 50;
    const auto bytes = pattern(kSize, 1);
    writeHost(pages_, kOffset, bytes);
    tStatus status;
    tDirectDMAMap map(&configuration_, status);
    map.load(pages_, kOffset, kSize, kDMAToDevice, status);
    ASSERT_EQ(status.code, 0);
    ASSERT_EQ(map.getBounceCount(), 1u);
    const auto segments = segmentsOf(map);
    EXPECT_EQ(deviceBytes(segments), std::vector<std::uint8_t>(kSize, 0));
    map.completeDMA(kEverything);  // the other direction's copy does nothing here
    EXPECT_EQ(deviceBytes(segments), std::vector<std::uint8_t>(kSize, 0));
    map.prepareForDMA();
    EXPECT_EQ(deviceBytes(segments), bytes);
    qxbench::tPageListInfo info{};
    qxbench::describePageList(pages_.handle, info);
    EXPECT_EQ(info.kernelMappings, 0u);
    qxbench::describePageList(map.getBouncePages().handle, info);
    EXPECT_EQ(info.kernelMappings, 0u);
}

TEST_F(tBounceCopies, FromTheDeviceBelowTheByteCount) {
    qxbench::setPageRuns({1});
    qxbench::placeNextPagesAt(0xFFFFC000);  // two pages below 4 GB, two above: one range at 2 pages
    pages_ = makePages(4);
    constexpr std::uint64_t kOffset = 10;
    constexpr std::uint64_t kSize = 4 * kPage - 10;
    constexpr std::uint64_t kBounceStart = 2 * kPage - kOffset;
    const auto sent = pattern(kSize, 9);
    struct tCase {
        std::uint64_t bytes;
        std::uint64_t copied;  // bytes of the bounced range that reach the host
    };
    const tCase cases[] = {{0, 0},
                           {kBounceStart, 0},
                           {kBounceStart + 10, 10},
                           {kBounceStart + kPage + 3, kPage + 3},
                           {kEverything, 2 * kPage}};
    tStatus status;
    tDirectDMAMap map(&configuration_, status);
    map.load(pages_, kOffset, kSize, kDMAFromDevice, status);
    ASSERT_EQ(status.code, 0);
    ASSERT_EQ(map.getBounceCount(), 1u);
    ASSERT_EQ(map.getBounceRanges()[0].start, kBounceStart);
    for (const tCase& c : cases) {
        writeHost(pages_, 0, std::vector<std::uint8_t>(4 * kPage, 0));
        std::uint64_t at = 0;
        for (const tDMASegment& s : segmentsOf(map)) {
            qxbench::dmaWrite(s.address, sent.data() + at, s.size);
            at += s.size;
        }
        map.prepareForDMA();  // the other direction's copy does nothing here
        map.completeDMA(c.bytes);
        const auto host = hostBytes(pages_, kOffset, kSize);
        // The direct part is the device's at once; of the bounced part only what was completed.
        std::vector<std::uint8_t> expected(sent.begin(), sent.begin() + kBounceStart + c.copied);
        expected.resize(kSize, 0);
        EXPECT_EQ(host, expected) << c.bytes;
    }
}

// A second load that fits what the first one sized (the same size, or less; after an unload or over
// the loaded map) reuses the segment and bounce arrays and the bounce pages: it allocates nothing.
TEST_F(tDirectMaps, AReloadThatFitsAllocatesNothing) {
    qxbench::setAddressableMemOver4G(true);
    qxbench::setPagesAbove4G(true);
    configuration_.setAddressingMode(tDMAConfiguration::kAddressing32Bit);
    pages_ = makePages(3);
    tStatus status;
    tDirectDMAMap map(&configuration_, status);
    map.load(pages_, 0, pages_.size, kDMAToDevice, status);
    ASSERT_EQ(status.code, 0);
    ASSERT_EQ(map.getBounceCount(), 1u);
    const std::vector<tDMASegment> first = segmentsOf(map);
    struct tReload {
        std::uint64_t size;
        bool unloadFirst;
    };
    for (const tReload& r : {tReload{pages_.size, true}, tReload{pages_.size, false}, tReload{kPage, true}}) {
        SCOPED_TRACE(testing::Message() << r.size << (r.unloadFirst ? " after an unload" : " over the load"));
        if (r.unloadFirst) map.unload();
        const std::int64_t live = qxbench::liveAllocations();
        qxbench::clearAllocationFaults();  // attempts count from here
        map.load(pages_, 0, r.size, kDMAToDevice, status);
        EXPECT_EQ(status.code, 0);
        EXPECT_EQ(qxbench::allocationAttempts(), 0u);
        EXPECT_EQ(qxbench::liveAllocations(), live);
        if (r.size == pages_.size) {
            EXPECT_EQ(segmentsOf(map), first);
        }
    }
    map.unload();
}

// A configuration whose buffers the map must not take on trust: they start lead bytes into their
// first page, and end short bytes before the size asked for.
class tOddBuffers : public tDMAConfiguration {
public:
    std::uint64_t lead = 0;
    std::uint64_t shortBy = 0;
    void allocateDMABuffer(tPageList& pages, std::uint64_t size, std::uint32_t flags, tStatus& status,
                           std::uint64_t alignment) override {
        tDMAConfiguration::allocateDMABuffer(pages, size + lead, flags, status, alignment);
        if (status.isFatal()) return;
        pages.offset = lead;
        pages.size = size - shortBy;
    }
};

// Kernel answers that cannot describe the range: the load reports -52008 at line 152 and leaves the
// map unloaded, with nothing to hand out and no bounce range kept.
TEST_F(tDirectMaps, AKernelAnswerThatCannotDescribeTheRangeFailsTheLoadAndUnloads) {
    struct tCase {
        const char* what;
        std::uint32_t pagesPerRun;  // of every list made, the map's bounce pages included
        std::uint64_t place;        // bus address of the caller's pages; 0: above 4 GB
        std::uint64_t handlePages;
        std::uint64_t size;  // what the caller's list claims, from its offset on
        std::uint64_t offset;
        std::uint64_t lead;  // of the bounce pages
        std::uint64_t shortBy;
        std::size_t platformFailures;  // address lookups outside a list, which the platform records
    };
    const tCase cases[] = {
        {"an address lookup past the pages of the caller's list", 3, 0x80000000, 2, 3 * kPage, 0, 0, 0, 1},
        {"a bounced range longer than the bounce pages", 2, 0, 2, 2 * kPage, 0, 0, kPage, 0},
        // Two bytes below 4 GB, then a page and two bytes above in two runs; bounce pages that start a
        // byte before a page's end need three segments for them: four in all, one more than the list's
        // size has room for.
        {"more segments than the list's size has room for", 1, 0xFFFFF000, 3, kPage + 4, kPage - 2, kPage - 1, 0, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        qxbench::resetKernelLayer();
        qxbench::setAddressableMemOver4G(true);
        qxbench::setPageRuns({c.pagesPerRun});
        if (c.place != 0) qxbench::placeNextPagesAt(c.place);
        else qxbench::setPagesAbove4G(true);
        pages_ = makePages(c.handlePages);
        const tPageList claimed{c.size, c.offset, pages_.handle};
        tOddBuffers odd;
        odd.setAddressingMode(tDMAConfiguration::kAddressing32Bit);
        odd.lead = c.lead;
        odd.shortBy = c.shortBy;
        {
            tStatus status(tStatus::kExtended);
            tDirectDMAMap map(&odd, status);
            map.load(claimed, 0, claimed.size, kDMAToDevice, status);
            expectReport(status, -52008, "qxadub/protons/dma/tDirectDMAMap", 152);
            EXPECT_EQ(map.numSGLSegments(), 0u);
            EXPECT_FALSE(map.moreSGLSegments());
            EXPECT_EQ(map.getSize(), 0u);
            EXPECT_EQ(map.getBounceCount(), 0u);
            if (map.getBounceRanges() != nullptr) {
                EXPECT_EQ(map.getBounceRanges()[0].length, 0u);
            }
            EXPECT_EQ(qxbench::takeFailures().size(), c.platformFailures);
        }
        destroyPages(pages_);
    }
}

TEST_F(tDirectMaps, EveryFailedAllocationOfALoadLeavesItUnloadedAndNothingLive) {
    qxbench::setAddressableMemOver4G(true);
    qxbench::setPagesAbove4G(true);
    configuration_.setAddressingMode(tDMAConfiguration::kAddressing32Bit);
    pages_ = makePages(3);
    const std::int64_t live = qxbench::liveAllocations();
    qxtest::tAllocationFaultWalk walk;
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        tStatus status(tStatus::kExtended);
        tDirectDMAMap map(&configuration_, status);  // allocates nothing
        map.load(pages_, 0, pages_.size, kDMAToDevice, status);
        if (!walk.struck()) {
            EXPECT_EQ(status.code, 0);
            EXPECT_EQ(map.getBounceCount(), 1u);
            break;
        }
        EXPECT_EQ(status.code, -52000);
        EXPECT_EQ(map.numSGLSegments(), 0u);
        EXPECT_EQ(map.getSize(), 0u);
        EXPECT_EQ(map.getBounceCount(), 0u);
        map.freeSegments();
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    EXPECT_EQ(walk.failures(), 3u);  // segment array, bounce array, bounce pages
}

}  // namespace
