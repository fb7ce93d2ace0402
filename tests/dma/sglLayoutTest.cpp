#include "tChainTest.h"

namespace {

using qxtest::buffer;
using qxtest::entryCounts;
using qxtest::expectReport;
using qxtest::kPage;
using qxtest::tDMAConfiguration;
using qxtest::tDREVOKSGL;
using qxtest::tEntry;
using qxtest::tLinkSeen;
using qxtest::tStatus;
using qxtest::walkChain;

constexpr std::uint32_t kEnd = 0x80000000;
constexpr std::uint32_t kLoop = 0x40000000;
constexpr const char* kSGLFile = "qxadub/protons/DREVOK/tDREVOKSGL";
constexpr const char* kLinkFile = "qxadub/protons/DREVOK/tDREVOKSGLChunkyLink";

using tChains = qxtest::tChainTest;

TEST_F(tChains, ThirtyOneEntriesFillA512ByteLinkAndEightLinksFillAPage) {
    tStatus status;
    chain_.initialize(&configuration_, 512, status);
    appendBuffers(31, status);
    const auto first = chain_.appendBuffer(0x10000ull * 32, 32, status, false);
    appendBuffers(8 * 31 - 32 + 1, status, 32);  // 8 full links and one entry in the ninth
    ASSERT_EQ(status.code, 0);
    chain_.terminate();
    const auto links = walk();
    ASSERT_EQ(links.size(), 9u);
    EXPECT_EQ(first.link->getBusAddress(), chain_.getFirstLinkAddress() + 512);
    std::uint32_t i = 0;
    for (std::size_t k = 0; k < links.size(); ++k) {
        const tLinkSeen& link = links[k];
        SCOPED_TRACE(k);
        if (k < 8) {
            EXPECT_EQ(link.busAddress, links[0].busAddress + 512 * k);  // links of one block, 512 apart
        }
        EXPECT_EQ(link.used, k < 8 ? 512u : 32u);
        EXPECT_EQ(link.flags, k < 8 ? 0 : kEnd);
        EXPECT_EQ(link.nextSize, k < 7 ? 512u : k == 7 ? 32u : 0u);
        EXPECT_EQ(link.nextAddress, k < 8 ? links[k + 1].busAddress : 0u);
        for (const tEntry& entry : link.entries) EXPECT_EQ(entry, nth(i++));
    }
    EXPECT_EQ(i, 8u * 31 + 1);
    // The ninth link starts a new block: outside the first block's page.
    EXPECT_TRUE(links[8].busAddress < links[0].busAddress || links[8].busAddress >= links[0].busAddress + kPage);
    EXPECT_EQ(links[8].busAddress % 512, 0u);
}

// A lone link holding A, B, C with links of 128 bytes: the first is filled with copies up to seven
// entries, the second goes on where the copy broke off and takes one more whole copy.
TEST_F(tChains, FinalizeLoopOfALoneLinkRepeatsItsEntriesOverTwoLinks) {
    const tEntry a = buffer(0x100, 0xA000), b = buffer(0x200, 0xB000), c = buffer(0x300, 0xC000);
    tStatus status;
    chain_.initialize(&configuration_, 128, status);
    for (const tEntry& e : {a, b, c}) chain_.appendBuffer(e.address, e.word0, status, false);
    chain_.finalizeLoop(status);
    ASSERT_EQ(status.code, 0);
    const auto links = walk();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].entries, (std::vector<tEntry>{a, b, c, a, b, c, a}));
    EXPECT_EQ(links[1].entries, (std::vector<tEntry>{b, c, a, b, c}));
    EXPECT_EQ(chain_.getFirstLinkSize(), 128u);
    EXPECT_EQ(links[0].flags, 0u);
    EXPECT_EQ(links[0].nextSize, 16u + 5 * 16);
    EXPECT_EQ(links[1].flags, kLoop);
    EXPECT_EQ(links[1].nextAddress, chain_.getFirstLinkAddress());
    EXPECT_EQ(links[1].nextSize, 128u);
}

TEST_F(tChains, FinalizeBalancesTheLastLinksAndClosesTheLoop) {
    struct tCase {
        std::uint32_t linkSize;
        std::uint32_t entries;
        bool loop;
        std::vector<std::size_t> counts;
        std::uint32_t lastFlags;
    };
    const tCase cases[] = {
        {128, 20, true, {7, 7, 6}, 0},     // three links close without the mark
        {128, 15, true, {5, 5, 5}, 0},     // a nearly empty last link takes from the ones before
        {512, 32, true, {16, 16}, kLoop},  // two links carry the mark
        {512, 32, false, {16, 16}, 0},     // the plain form loops as well, without the mark
        {512, 62, true, {31, 31}, kLoop}, {128, 1, false, {7, 7}, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.linkSize << " " << c.entries << " " << c.loop);
        tStatus status;
        chain_.initialize(&configuration_, c.linkSize, status);
        appendBuffers(c.entries, status);
        chain_.finalize(c.loop, status);
        ASSERT_EQ(status.code, 0);
        const auto links = walk();
        EXPECT_EQ(entryCounts(links), c.counts);
        EXPECT_EQ(links.back().flags, c.lastFlags);
        EXPECT_EQ(links.back().nextAddress, chain_.getFirstLinkAddress());
        if (c.entries > 1) {  // every entry once, in order
            std::uint32_t i = 0;
            for (const tLinkSeen& link : links)
                for (const tEntry& entry : link.entries) EXPECT_EQ(entry, nth(i++));
            EXPECT_EQ(i, c.entries);
        }
    }
}

// Balancing moves whole entries also where register writes put the boundaries off the 16-byte steps.
TEST_F(tChains, FinalizeBalancesAroundRegisterWritesByWholeEntries) {
    tStatus status;
    chain_.initialize(&configuration_, 512, status);
    chain_.appendRegisterWrite(0x100, 0xA5A5A5A5, 4, status, false);
    appendBuffers(30, status);
    chain_.appendRegisterWrite(0x104, 0x5A5A5A5A, 4, status, false);
    appendBuffers(1, status, 30);  // the first link is full: a second one takes it
    chain_.finalizeLoop(status);
    ASSERT_EQ(status.code, 0);
    const tEntry first{0xA5A5A5A5, 0x100 | 0x80000000 | 0x10000000, 0};
    const tEntry second{0x5A5A5A5A, 0x104 | 0x80000000 | 0x10000000, 0};
    std::vector<tEntry> expected{first};
    for (std::uint32_t i = 0; i < 30; ++i) expected.push_back(nth(i));
    expected.push_back(second);
    expected.push_back(nth(30));
    const auto links = walk();
    // The last link takes the first link's tail from the first boundary that leaves it at most 240 bytes.
    EXPECT_EQ(entryCounts(links), (std::vector<std::size_t>{17, 16}));
    std::vector<tEntry> seen;
    for (const tLinkSeen& link : links) seen.insert(seen.end(), link.entries.begin(), link.entries.end());
    EXPECT_EQ(seen, expected);
}

TEST_F(tChains, RegisterWritesEncodeWidthAndRepeatNarrowValues) {
    struct tCase {
        std::uint32_t offset;
        std::uint32_t value;
        std::uint32_t width;
        tEntry expected;
    };
    const tCase cases[] = {
        {0x120, 0x5A, 1, {0x5A5A5A5A, 0x80000120, 0}},
        {0x120, 0x1FF, 1, {0xFFFFFFFF, 0x80000120, 0}},
        {0x44, 0x1234, 2, {0x12341234, 0x88000044, 0}},
        {0x44, 0xABCD1234, 2, {0x12341234, 0x88000044, 0}},
        {0x7FFFFFC, 0xDEADBEEF, 4, {0xDEADBEEF, 0x97FFFFFC, 0}},
        {0x8, 0x5A, 0, {0x5A, 0x98000008, 0}},
        {0x8, 0x5A, 3, {0x5A, 0x98000008, 0}},
    };
    tStatus status;
    chain_.initialize(&configuration_, 512, status);
    std::vector<tEntry> expected;
    std::uint32_t offset = 16;
    for (const tCase& c : cases) {
        const auto at = chain_.appendRegisterWrite(c.offset, c.value, c.width, status, false);
        EXPECT_EQ(at.offset, offset);
        offset += 8;
        expected.push_back(c.expected);
    }
    chain_.appendBuffer(0x9000, 64, status, false);  // a buffer entry straight after the 8-byte ones
    expected.push_back(buffer(64, 0x9000));
    ASSERT_EQ(status.code, 0);
    chain_.terminate();
    const auto links = walk();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].entries, expected);
    EXPECT_EQ(links[0].flags, kEnd);
}

TEST_F(tChains, EntriesThatCannotBeEncodedOrCannotFitAreRefused) {
    struct tCase {
        const char* what;
        std::uint32_t linkSize;
        bool registerWrite;
        std::uint32_t offsetOrCount;
        std::uint32_t width;
        std::int64_t code;
        const char* file;
        std::uint64_t line;
    };
    const tCase cases[] = {
        {"buffer of 0 bytes", 512, false, 0, 0, -52005, kSGLFile, 187},
        {"width code 5", 512, true, 0x10, 5, -52005, kSGLFile, 231},
        {"offset with kind bits", 512, true, 0x08000000, 4, -52005, kSGLFile, 231},
        {"buffer in a link of 31 bytes", 31, false, 64, 0, -52000, kLinkFile, 89},
        {"register write in a link of 23 bytes", 23, true, 0x10, 4, -52000, kLinkFile, 119},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tStatus status(tStatus::kExtended);
        chain_.initialize(&configuration_, c.linkSize, status);
        ASSERT_EQ(status.code, 0);
        const auto at = c.registerWrite ? chain_.appendRegisterWrite(c.offsetOrCount, 1, c.width, status, false)
                                        : chain_.appendBuffer(0x1000, c.offsetOrCount, status, false);
        expectReport(status, c.code, c.file, c.line);
        EXPECT_EQ(at.link, nullptr);
        EXPECT_EQ(chain_.getFirstLinkSize(), 16u);
    }
}

TEST_F(tChains, InitializeRefusals) {
    struct tCase {
        const char* what;
        std::uint32_t mode;
        bool configured;
        std::uint32_t linkSize;
        std::uint32_t pagesPerRun;
        std::int64_t code;
        const char* file;
        std::uint64_t line;
    };
    const tCase cases[] = {
        {"no configuration", 2, false, 512, 3, -52017, kSGLFile, 600},
        {"addressing mode unset", 0, true, 512, 3, -52002, "qxadub/protons/dma/tDMAConfiguration", 69},
        {"link smaller than its header", 2, true, 15, 3, -52005, kSGLFile, 96},
        {"link longer than the block's first bus segment", 2, true, 2 * kPage, 1, -52000, kSGLFile, 616},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        qxbench::setPageRuns({c.pagesPerRun});
        configuration_.setAddressingMode(c.mode);
        tStatus status(tStatus::kExtended);
        chain_.initialize(c.configured ? &configuration_ : nullptr, c.linkSize, status);
        expectReport(status, c.code, c.file, c.line);
        EXPECT_EQ(chain_.getFirstLinkAddress(), 0u);
        tStatus later;
        chain_.appendBuffer(0x1000, 16, later, false);
        EXPECT_NE(later.code, 0);
    }
    qxbench::setPageRuns({2});  // a link of two pages fits a block whose pages are contiguous
    configuration_.setAddressingMode(2);
    tStatus status;
    chain_.initialize(&configuration_, 2 * kPage, status);
    EXPECT_EQ(status.code, 0);
}

TEST_F(tChains, AChainWithoutEntriesIsNotFinalized) {
    tStatus status(tStatus::kExtended);
    chain_.finalizeLoop(status);  // not even initialized
    expectReport(status, -52005, kSGLFile, 512);
    chain_.initialize(&configuration_, 512, status = tStatus(tStatus::kExtended));
    const std::int64_t live = qxbench::liveAllocations();
    for (bool loop : {true, false}) {
        tStatus again(tStatus::kExtended);
        chain_.finalize(loop, again);
        expectReport(again, -52005, kSGLFile, 512);
        EXPECT_EQ(qxbench::liveAllocations(), live);
        EXPECT_EQ(chain_.getFirstLinkSize(), 16u);
    }
    // Empty links left by a start-new-link request count as no entries either.
    chain_.appendBuffer(0x1000, 0, status = tStatus(), true);
    tStatus again;
    chain_.finalizeLoop(again);
    EXPECT_EQ(again.code, -52005);
}

// Links emptied by compaction are freed, and no link that has a next keeps the end mark.
// A finalized chain that takes more entries into its last link is balanced again from the links the
// first finalize left part-filled: the earlier links are filled up before the last one is topped up.
TEST_F(tChains, FinalizingAgainCompactsTheLinksTheFirstFinalizeLeftPartFilled) {
    tStatus status;
    chain_.initialize(&configuration_, 128, status);
    appendBuffers(15, status);
    chain_.finalizeLoop(status);
    ASSERT_EQ(status.code, 0);
    ASSERT_EQ(entryCounts(walk()), (std::vector<std::size_t>{5, 5, 5}));
    appendBuffers(2, status, 15);
    chain_.finalizeLoop(status);
    ASSERT_EQ(status.code, 0);
    const auto links = walk();
    EXPECT_EQ(entryCounts(links), (std::vector<std::size_t>{5, 6, 6}));
    std::uint32_t i = 0;
    for (const tLinkSeen& link : links)
        for (const tEntry& entry : link.entries) EXPECT_EQ(entry, nth(i++));
    EXPECT_EQ(i, 17u);
    EXPECT_EQ(links.back().nextAddress, chain_.getFirstLinkAddress());
}

TEST_F(tChains, CompactedAndReopenedChainsEndOnlyAtTheirLastLink) {
    tStatus status;
    chain_.initialize(&configuration_, 512, status);
    for (std::uint32_t i = 0; i < 3; ++i) chain_.appendBuffer(0x10000ull * (i + 1), i + 1, status, true);
    chain_.finalizeLoop(status);
    ASSERT_EQ(status.code, 0);
    auto links = walk();
    ASSERT_EQ(links.size(), 2u);  // the three packed into one link, then repeated over two
    EXPECT_EQ(links[0].flags, 0u);
    EXPECT_EQ(links[1].flags, kLoop);
    EXPECT_EQ((std::vector<tEntry>(links[0].entries.begin(), links[0].entries.begin() + 3)),
              (std::vector<tEntry>{nth(0), nth(1), nth(2)}));

    chain_.reset();
    appendBuffers(2, status);
    chain_.terminate();
    appendBuffers(31, status, 2);  // goes on after a terminate into a second link
    chain_.terminate();
    links = walk();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].flags, 0u);
    EXPECT_EQ(links[1].flags, kEnd);
    EXPECT_EQ(entryCounts(links), (std::vector<std::size_t>{31, 2}));
}

TEST_F(tChains, ResetKeepsTheFirstLinkOnItsMemoryAndFreesTheRest) {
    tStatus status;
    chain_.initialize(&configuration_, 512, status);
    const auto before = chain_.getFirstLink();
    const std::int64_t live = qxbench::liveAllocations();
    appendBuffers(10 * 31, status);  // ten links over two blocks
    chain_.finalizeLoop(status);
    ASSERT_EQ(status.code, 0);
    EXPECT_GT(qxbench::liveAllocations(), live);
    chain_.reset();
    EXPECT_EQ(qxbench::liveAllocations(), live);
    EXPECT_EQ(chain_.getFirstLinkAddress(), before.busAddress);
    EXPECT_EQ(chain_.getFirstLinkSize(), 16u);
    // The kept block hands out its memory again from the second link on.
    appendBuffers(33, status);
    chain_.finalizeLoop(status);
    ASSERT_EQ(status.code, 0);
    const auto links = walk();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].busAddress, before.busAddress);
    EXPECT_EQ(links[1].busAddress, before.busAddress + 512);
    chain_.releaseAll();
    EXPECT_EQ(chain_.getFirstLinkAddress(), 0u);
}

// Every allocation of building a two-block chain fails in turn: the documented code and place,
// and nothing stays live once the chain is gone.
TEST_F(tChains, EveryFailedAllocationOfABuildUpIsReportedAndLeavesNothing) {
    struct tSite {
        const char* file;
        std::uint64_t line;
    };
    const tSite block[] = {{"qxadub/protons/memoryAllocation", 287},   // the block object
                           {"qxadub/quarks/memory", 893},              // its pages
                           {"qxadub/quarks/memory", 1224},             // their kernel mapping
                           {"qxadub/protons/memoryAllocation", 342}};  // the map's segment array
    const tSite link{"qxadub/quarks/memory", 594};
    std::vector<tSite> sites(std::begin(block), std::end(block));
    for (int i = 0; i < 8; ++i) sites.push_back(link);
    sites.insert(sites.end(), std::begin(block), std::end(block));
    sites.push_back(link);

    const std::int64_t live = qxbench::liveAllocations();
    for (std::size_t n = 1; n <= sites.size() + 1; ++n) {
        SCOPED_TRACE(n);
        {
            tDREVOKSGL chain;
            tStatus status(tStatus::kExtended);
            qxbench::failNthAllocation(n);
            chain.initialize(&configuration_, 512, status);
            for (std::uint32_t i = 0; i < 8 * 31 + 1; ++i) chain.appendBuffer(0x1000 * (i + 1), 64, status, false);
            chain.finalizeLoop(status);
            qxbench::clearAllocationFaults();
            if (n > sites.size()) {
                EXPECT_EQ(status.code, 0);
                EXPECT_EQ(walkChain(chain.getFirstLinkAddress(), chain.getFirstLinkSize()).size(), 9u);
            } else {
                expectReport(status, -52000, sites[n - 1].file, sites[n - 1].line);
            }
        }
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
}

}  // namespace
