/*
 * Follows DMA segments from a map into the entries of a hardware chain. One group of tests goes
 * through loadScatterGatherList, which appends a map's segments and closes the chain into a loop;
 * the other calls appendSegments directly on a listed map to reach sizes that real pages would not
 * give. The fixture's chain has links of 512 bytes and must be initialized before either path, and
 * walk() then reads back what was written.
 */
#include "tChainTest.h"

#include "qxadub/protons/dma/tDirectDMAMap.h"
#include "qxkdx3/hwtspControllerServices.h"

namespace {

using nQXVEXOP100::greatestCommonDivisor;
using nQXVEXOP100::loadScatterGatherList;
using nQXVEXOR100::nQXADUB000::kDMAFromDevice;
using nQXVEXOR100::nQXADUB000::tDirectDMAMap;
using qxtest::buffer;
using qxtest::expectReport;
using qxtest::kPage;
using qxtest::segmentsOf;
using qxtest::tDMASegment;
using qxtest::tEntry;
using qxtest::tPageList;
using qxtest::tStatus;

// With a larger first argument the result is the true divisor, as 68 and 64 give 4. Otherwise the
// first argument comes back as it is: 8 and 12 give 8, and 0 and 5 give 0. A second argument of 0
// returns the first.
TEST(tGreatestCommonDivisor, ReturnsTheFirstWhenTheSecondIsNotSmaller) {
    struct tCase {
        std::uint32_t a, b, expected;
    };
    const tCase cases[] = {{12, 8, 4},  {8, 12, 8}, {7, 7, 7},
                           {68, 64, 4}, {8, 64, 8}, {9, 4, 1},
                           {5, 0, 5},   {0, 5, 0},  {0xFFFFFFFF, 0x10000, 1}};
    for (const tCase& c : cases) EXPECT_EQ(greatestCommonDivisor(c.a, c.b), c.expected) << c.a << ", " << c.b;
}

// The ring of the controller: six pages in runs of 3, 1 and 2, loaded from the device.
class tLoader : public qxtest::tChainTest {
protected:
    // The base is set up first and torn down last, so the pages are made and destroyed while its
    // state is in place.
    void SetUp() override {
        tChainTest::SetUp();
        pages_ = makePages(6);
        tStatus status;
        chain_.initialize(&configuration_, 512, status);
        ASSERT_EQ(status.code, 0);
    }
    void TearDown() override {
        destroyPages(pages_);
        tChainTest::TearDown();
    }
    tPageList pages_;
};

TEST_F(tLoader, TheMapsSegmentsLoopFromTheFirstWhateverTheIterator) {
    tStatus mapStatus;
    tDirectDMAMap map(&configuration_, mapStatus);
    map.load(pages_, 0, pages_.size, kDMAFromDevice, mapStatus);
    const auto segments = segmentsOf(map);  // leaves the iterator at the end
    ASSERT_EQ(segments.size(), 3u);
    std::vector<tEntry> once;
    for (const tDMASegment& s : segments) once.push_back(buffer(static_cast<std::uint32_t>(s.size), s.address));
    // A positive incoming code does not stop the load and is kept afterwards; the next test shows
    // that a negative one does stop it.
    for (std::int32_t incoming : {0, 5}) {
        SCOPED_TRACE(incoming);
        // Without the reset the second round would append behind the entries of the first.
        chain_.reset();
        nQXHLOG100::tStatus2 status;
        if (incoming != 0) status.setCode(incoming, "test", "here", 1);
        loadScatterGatherList(chain_, map, status);
        EXPECT_EQ(status.getCode(), incoming);
        const auto links = walk();
        // Three entries would fit one link, but closing a lone link repeats them over a second
        // one, hence two links and only the first three entries compared.
        ASSERT_EQ(links.size(), 2u);
        EXPECT_EQ(links[1].nextAddress, chain_.getFirstLinkAddress());
        EXPECT_EQ(links[1].flags, 0x40000000u);
        EXPECT_EQ(std::vector<tEntry>(links[0].entries.begin(), links[0].entries.begin() + 3), once);
    }
}

TEST_F(tLoader, AnErrorStatusLoadsNothingAndAFailureArrivesWithoutLocation) {
    tStatus mapStatus;
    tDirectDMAMap map(&configuration_, mapStatus);
    map.load(pages_, 0, pages_.size, kDMAFromDevice, mapStatus);
    {
        nQXHLOG100::tStatus2 status;
        status.setCode(-1, "test", "here", 1);
        loadScatterGatherList(chain_, map, status);
        EXPECT_EQ(status.getCode(), -1);
        // 16 bytes is the link header alone, so no entry was written.
        EXPECT_EQ(chain_.getFirstLinkSize(), 16u);
    }
    map.unload();  // a map without segments: the chain stays empty and must not be closed
    nQXHLOG100::tStatus2 status;
    loadScatterGatherList(chain_, map, status);
    EXPECT_EQ(status.getCode(), -52005);
    // Fatal, since the following checks dereference the description.
    ASSERT_NE(status.description, nullptr);
    EXPECT_STREQ(status.description->getFileName(), "");
    EXPECT_STREQ(status.description->getComponentName(), "");
    EXPECT_EQ(status.description->getLineNumber(), 0u);
    EXPECT_EQ(chain_.getFirstLinkSize(), 16u);
}

// A map that hands out given segments, of sizes no real buffer of the bench reaches.
class tListedSegments : public nQXVEXOR100::nQXADUB000::tDMAMapCore {
public:
    // The base gets no configuration; the segments are given up front, so the allocation and sync
    // overrides have nothing to do.
    explicit tListedSegments(std::vector<tDMASegment> segments)
        : tDMAMapCore(nullptr), segments_(std::move(segments)) {}
    void allocateSegments(std::uint64_t, tStatus&) override {}
    void freeSegments() override {}
    void prepareForDMA() override {}
    void completeDMA(std::uint64_t) override {}
    std::uint64_t numSGLSegments() const override { return segments_.size(); }
    void resetSGLIterator() override { next_ = 0; }
    bool moreSGLSegments() const override { return next_ < segments_.size(); }
    // Past the end it returns a zero segment, as the standard map does.
    tDMASegment nextSGLSegment() override { return moreSGLSegments() ? segments_[next_++] : tDMASegment{0, 0}; }

private:
    std::vector<tDMASegment> segments_;
    std::size_t next_ = 0;
};

// Each segment is one entry as long as its 32-bit count can hold it; only a longer one is cut.
TEST_F(tLoader, EverySegmentThatAnEntryCanCountTakesOneEntry) {
    // A segment too long for the count is cut into pieces of 0x80000000 until the rest fits.
    // 0x140000000 gives 0x80000000 at 0x300000000 and 0xC0000000 at 0x380000000, and 0x100000000
    // gives two equal halves. 0xFFFFFFFF still fits whole, so five segments become seven entries.
    tListedSegments map({{0x100000000, 0xC0000000},
                         {0x200000000, 0xFFFFFFFF},
                         {0x300000000, 0x140000000},
                         {0x500000000, 0x1000},
                         {0x600000000, 0x100000000}});  // the first size a count cannot hold
    tStatus status;
    chain_.appendSegments(map, status);
    ASSERT_EQ(status.code, 0);
    // Terminating instead of finalizing keeps each entry single; a loop would repeat them over a
    // second link.
    chain_.terminate();
    const auto links = walk();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].entries, (std::vector<tEntry>{buffer(0xC0000000, 0x100000000), buffer(0xFFFFFFFF, 0x200000000),
                                                     buffer(0x80000000, 0x300000000), buffer(0xC0000000, 0x380000000),
                                                     buffer(0x1000, 0x500000000), buffer(0x80000000, 0x600000000),
                                                     buffer(0x80000000, 0x680000000)}));
}

// Appending stops at the empty segment: the entry before it stays in the chain, and the one at
// 0x3000 is never added.
TEST_F(tLoader, AnEmptySegmentIsRefusedLikeAnEmptyBuffer) {
    tListedSegments map({{0x1000, 0x100}, {0x2000, 0}, {0x3000, 0x100}});
    tStatus status(tStatus::kExtended);
    chain_.appendSegments(map, status);
    expectReport(status, -52005, "qxadub/protons/DREVOK/tDREVOKSGL", 187);
    chain_.terminate();
    const auto links = walk();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].entries, (std::vector<tEntry>{buffer(0x100, 0x1000)}));
}

}  // namespace
