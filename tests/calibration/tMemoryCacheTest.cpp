// The memory cache: its image and marks, range checks, and the commit of dirty bytes one at a time.
#include "source/qxkavp/tMemoryCache.h"

#include "support/tAllocationFaultWalk.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRecordingCommitStrategy.h"
#include "support/tReport.h"

#include <functional>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tMemoryCache;
using tCall = tRecordingCommitStrategy::tCall;

constexpr const char* kFile = "source/qxkavp/tMemoryCache";

class tMemoryCacheTest : public tLeakCheckedTest {
protected:
    // Lists the marked bytes in ascending order by asking about one byte at a time; both ends of a
    // range are inclusive, so (a, a) is a single byte. The loop runs to 2048 whatever the size of
    // the cache: on a smaller image the addresses past its end are refused, answer false and stay
    // out of the list.
    std::vector<std::uint32_t> dirtyAddresses(const tMemoryCache& cache) {
        std::vector<std::uint32_t> dirty;
        for (std::uint32_t a = 0; a < 2048; ++a) {
            // A new status for each probe keeps the refusal of an address past a small image from
            // reaching the next probe or the caller's status.
            tStatus2 status;
            if (cache.isRangeDirty(a, a, status)) dirty.push_back(a);
        }
        return dirty;
    }
};

TEST_F(tMemoryCacheTest, ConstructionFillsTheImageAndLeavesEveryByteClean) {
    for (const std::uint8_t fill : {0x00, 0xFF}) {
        tStatus2 status;
        tMemoryCache cache(2048, fill, status);
        // The buffer starts with a byte that is neither fill value, so a read that copied nothing
        // or stopped short would fail the comparison.
        std::vector<std::uint8_t> image(2048, 0x5A);
        cache.read(0, 2047, image.data(), status);
        EXPECT_EQ(image, std::vector<std::uint8_t>(2048, fill));
        EXPECT_FALSE(cache.isDirty(status));
        EXPECT_EQ(cache.size(status), 2048u);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

TEST_F(tMemoryCacheTest, SizeZeroAndFailedAllocations) {
    tStatus2 status;
    tMemoryCache empty(0, 0, status);
    EXPECT_EQ(reportOf(status), (tReport{-50005, kFile, 52}));

    tAllocationFaultWalk walk;
    // Each turn makes a further allocation fail, until a turn in which none is struck. That last
    // turn has to construct cleanly and ends the loop, and the count after it fixes how many
    // allocations a construction makes.
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        tStatus2 starved;
        tMemoryCache cache(2048, 0, starved);
        if (!walk.struck()) {
            EXPECT_EQ(reportOf(starved), kClean);
            break;
        }
        // A failed allocation is reported under the name of the status helper, not under the
        // cache's own source name as the refused size is.
        EXPECT_EQ(reportOf(starved), (tReport{-50352, "qxquarl/status/stlCheckStatus", 26}));
        // Safe to use after the failure: every access is out of range.
        tStatus2 later;
        EXPECT_EQ(cache.readByte(0, later), 0);
        EXPECT_EQ(reportOf(later), (tReport{-50007, kFile, 375}));
    }
    EXPECT_EQ(walk.failures(), 2u);  // the image and the marks
}

TEST_F(tMemoryCacheTest, AWriteMarksOnlyTheBytesThatChange) {
    tStatus2 status;
    tMemoryCache cache(2048, 0, status);
    // The image is filled with 0, so the first byte changes nothing and only address 11 is marked,
    // although the write covers both.
    const std::uint8_t bytes[] = {0x00, 0x07};
    cache.write(10, 11, bytes, status);
    EXPECT_EQ(dirtyAddresses(cache), (std::vector<std::uint32_t>{11}));
    cache.setByte(12, 0, status);  // unchanged: no mark
    cache.setByte(13, 9, status);
    EXPECT_EQ(dirtyAddresses(cache), (std::vector<std::uint32_t>{11, 13}));
    // Writing a byte back to its old value keeps its mark.
    cache.setByte(13, 0, status);
    EXPECT_EQ(dirtyAddresses(cache), (std::vector<std::uint32_t>{11, 13}));
    EXPECT_EQ(cache.readByte(11, status), 0x07);
    EXPECT_TRUE(cache.isRangeAllDirty(11, 11, status));
    // Byte 12 lies in this range without a mark, and one such byte is enough for a false answer.
    EXPECT_FALSE(cache.isRangeAllDirty(11, 13, status));
    EXPECT_EQ(reportOf(status), kClean);
}

TEST_F(tMemoryCacheTest, RangeAndBufferChecks) {
    std::uint8_t buffer[4] = {0xAB, 0xAB, 0xAB, 0xAB};
    struct tCase {
        const char* name;
        std::function<void(tMemoryCache&, tStatus2&)> call;
        tReport report;
    };
    // Two range checks are told apart by their numbers: 375 for an end past the image, 403 for an
    // end before its begin, as in (20, 10), where both addresses exist. The null buffers come with
    // valid ranges. For (0, 0xFFFFFFFF) the length, end - begin + 1, would wrap to 0 in 32 bits,
    // so the ends themselves have to be checked.
    const tCase cases[] = {
        {"read (2047, 2048)",
         [&](tMemoryCache& c, tStatus2& s) { c.read(2047, 2048, buffer, s); },
         {-50007, kFile, 375}},
        {"read (20, 10)", [&](tMemoryCache& c, tStatus2& s) { c.read(20, 10, buffer, s); }, {-50007, kFile, 403}},
        {"read into null", [](tMemoryCache& c, tStatus2& s) { c.read(0, 1, nullptr, s); }, {-50004, kFile, 109}},
        {"write from null", [](tMemoryCache& c, tStatus2& s) { c.write(0, 1, nullptr, s); }, {-50004, kFile, 175}},
        {"write (2048, 2048)",
         [&](tMemoryCache& c, tStatus2& s) { c.write(2048, 2048, buffer, s); },
         {-50007, kFile, 375}},
        {"setByte 2048", [](tMemoryCache& c, tStatus2& s) { c.setByte(2048, 1, s); }, {-50007, kFile, 375}},
        {"clearDirtyRange (5, 4)",
         [](tMemoryCache& c, tStatus2& s) { c.clearDirtyRange(5, 4, s); },
         {-50007, kFile, 403}},
        {"isRangeDirty (0, 0xFFFFFFFF)",
         [](tMemoryCache& c, tStatus2& s) { EXPECT_FALSE(c.isRangeDirty(0, 0xFFFFFFFF, s)); },
         {-50007, kFile, 375}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tMemoryCache cache(2048, 0, status);
        c.call(cache, status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(buffer[0], 0xAB) << "nothing copied";
        // The query needs a status without an error: under the one just failed, isDirty would
        // answer false even if a mark had been set.
        tStatus2 fresh;
        EXPECT_FALSE(cache.isDirty(fresh));
    }
}

TEST_F(tMemoryCacheTest, ACommitOffersEachDirtyByteAloneInAddressOrder) {
    tStatus2 status;
    tMemoryCache cache(2048, 0, status);
    // The marks are set out of order to show that the commit sorts by address, not by time of
    // writing. Bytes 5 and 6 are neighbours and still go out as two calls of length 1.
    cache.setByte(9, 0x99, status);
    cache.setByte(5, 0x55, status);
    cache.setByte(6, 0x66, status);
    tRecordingCommitStrategy strategy;
    cache.commitAll(strategy, status);
    EXPECT_EQ(strategy.calls, (std::vector<tCall>{{5, 1, {0x55}}, {6, 1, {0x66}}, {9, 1, {0x99}}}));
    EXPECT_FALSE(cache.isDirty(status));
    EXPECT_EQ(reportOf(status), kClean);
}

TEST_F(tMemoryCacheTest, AFailedCommitKeepsEveryMark) {
    tStatus2 status;
    tMemoryCache cache(2048, 0, status);
    for (const std::uint32_t a : {5u, 6u, 9u}) cache.setByte(a, 1, status);
    tRecordingCommitStrategy strategy;
    // Calls count from 0, so byte 5 is accepted as call 0 and byte 6 fails as call 1. The failing
    // call is recorded too, which makes two.
    strategy.failAt = 1;  // byte 6
    cache.commitAll(strategy, status);
    EXPECT_EQ(strategy.calls.size(), 2u) << "byte 9 is not offered";
    EXPECT_EQ(reportOf(status), (tReport{-50152, "tests/support/tRecordingCommitStrategy", 1}));
    // Byte 5 was accepted and is still marked: marks are cleared only once the whole commit has
    // succeeded, so a retry hands over accepted bytes a second time.
    EXPECT_EQ(dirtyAddresses(cache), (std::vector<std::uint32_t>{5, 6, 9}));

    // A later commit retries every byte.
    tStatus2 retry;
    tRecordingCommitStrategy healthy;
    cache.commitAll(healthy, retry);
    EXPECT_EQ(healthy.calls.size(), 3u);
    EXPECT_EQ(dirtyAddresses(cache), (std::vector<std::uint32_t>{}));
}

TEST_F(tMemoryCacheTest, ARangeCommitTouchesOnlyItsRange) {
    tStatus2 status;
    tMemoryCache cache(2048, 0, status);
    for (const std::uint32_t a : {3u, 10u, 12u, 20u}) cache.setByte(a, 1, status);
    tRecordingCommitStrategy strategy;
    // The marks sit where a wrong bound would show: 10 is the first address of the range and 20 is
    // one past its last. Both 3 and 20 must keep their marks for a later commit.
    cache.commitRange(strategy, 10, 19, status);
    EXPECT_EQ(strategy.calls, (std::vector<tCall>{{10, 1, {1}}, {12, 1, {1}}}));
    EXPECT_EQ(dirtyAddresses(cache), (std::vector<std::uint32_t>{3, 20}));
    // The last byte of the image.
    cache.setByte(2047, 2, status);
    cache.commitRange(strategy, 2047, 2047, status);
    // The strategy still holds the calls of the first commit, so only the newest is compared.
    EXPECT_EQ(strategy.calls.back(), (tCall{2047, 1, {2}}));
    EXPECT_EQ(reportOf(status), kClean);
}

// The image's last byte carries a mark like any other, on an image whose size is no multiple of a mark
// word: a write ending there and setByte mark it, isDirty and commitAll see it, clearAllDirty clears it.
TEST_F(tMemoryCacheTest, TheLastBytesMarkIsSetSeenCommittedAndCleared) {
    constexpr std::uint32_t kSize = 37;
    tStatus2 status;
    tMemoryCache cache(kSize, 0, status);
    const std::uint8_t bytes[2] = {0, 0x5A};  // the first equals the image: only the last byte changes
    cache.write(kSize - 2, kSize - 1, bytes, status);
    EXPECT_EQ(dirtyAddresses(cache), (std::vector<std::uint32_t>{kSize - 1}));
    EXPECT_TRUE(cache.isDirty(status));
    tRecordingCommitStrategy strategy;
    cache.commitAll(strategy, status);
    EXPECT_EQ(strategy.calls, (std::vector<tCall>{{kSize - 1, 1, {0x5A}}}));
    EXPECT_FALSE(cache.isDirty(status));

    // The commit cleared the mark but left 0x5A in the image. Setting 0x5A again would change
    // nothing and mark nothing, hence a different value.
    cache.setByte(kSize - 1, 0x6B, status);
    EXPECT_TRUE(cache.isRangeAllDirty(kSize - 1, kSize - 1, status));
    EXPECT_TRUE(cache.isDirty(status));
    cache.clearAllDirty(status);
    EXPECT_FALSE(cache.isDirty(status));
    EXPECT_EQ(dirtyAddresses(cache), (std::vector<std::uint32_t>{}));
    EXPECT_EQ(reportOf(status), kClean);
}

// isDirty sees a mark on any one byte, the first and the last alike.
TEST_F(tMemoryCacheTest, IsDirtySeesTheMarkOfAnyOneByte) {
    constexpr std::uint32_t kSize = 37;
    for (const std::uint32_t address : {0u, 1u, 18u, kSize - 1}) {
        SCOPED_TRACE(address);
        tStatus2 status;
        tMemoryCache cache(kSize, 0, status);
        cache.setByte(address, 0x5A, status);
        EXPECT_EQ(dirtyAddresses(cache), (std::vector<std::uint32_t>{address}));
        EXPECT_TRUE(cache.isDirty(status));
        cache.clearDirtyRange(address, address, status);
        EXPECT_FALSE(cache.isDirty(status));
        EXPECT_EQ(reportOf(status), kClean);
    }
}

TEST_F(tMemoryCacheTest, CommitAllAndCleanHandsOverTheWholeImageOnce) {
    // With -1 no call fails; with 0 the first and only call does.
    for (const int failAt : {-1, 0}) {
        SCOPED_TRACE(failAt);
        tStatus2 status;
        tMemoryCache cache(16, 0, status);
        cache.setByte(3, 7, status);
        tRecordingCommitStrategy strategy;
        strategy.failAt = failAt;
        cache.commitAllAndClean(strategy, status);
        // Unlike commitAll, this hands over clean bytes as well: one call from address 0 with all
        // 16 bytes, of which only byte 3 was marked.
        ASSERT_EQ(strategy.calls.size(), 1u);
        EXPECT_EQ(strategy.calls[0].address, 0u);
        EXPECT_EQ(strategy.calls[0].length, 16u);
        EXPECT_EQ(strategy.calls[0].bytes[3], 7);
        tStatus2 fresh;
        // The mark outlasts the call exactly when the strategy failed. The new status matters,
        // since under the failed one the query would answer false in both cases.
        EXPECT_EQ(cache.isRangeDirty(3, 3, fresh), failAt == 0);
    }
}

TEST_F(tMemoryCacheTest, AnIncomingErrorChangesNothing) {
    tStatus2 clean;
    tMemoryCache cache(16, 0, clean);
    tStatus2 failed;
    failed.setCode(-1, "qxvexork", "test", 1);
    const std::uint8_t byte = 9;
    cache.write(0, 0, &byte, failed);
    cache.setByte(1, 9, failed);
    tRecordingCommitStrategy strategy;
    cache.commitAll(strategy, failed);
    // This call would hand over the image even with nothing marked, so it is the one that shows
    // the error stopping a commit; commitAll has no marks to offer here anyway.
    cache.commitAllAndClean(strategy, failed);
    EXPECT_EQ(cache.size(failed), 0u);
    EXPECT_TRUE(strategy.calls.empty());
    // Asked under the clean status, because under the failed one the answer would be false whether
    // or not the two writes had left marks.
    EXPECT_FALSE(cache.isDirty(clean));
    EXPECT_EQ(failed.getCode(), -1);
}

// A range commit outside the image, or ending before it begins, is refused before any byte is offered,
// and every mark stays.
TEST_F(tMemoryCacheTest, ARangeCommitOutsideTheImageOffersNothing) {
    struct tCase {
        std::uint32_t begin, end;
        tReport report;
    } const cases[] = {
        {20, 10, {-50007, kFile, 403}},
        {2047, 2048, {-50007, kFile, 375}},
        {2048, 2048, {-50007, kFile, 375}},
        {0, 0xFFFFFFFF, {-50007, kFile, 375}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.begin << ", " << c.end << ")");
        tStatus2 status;
        tMemoryCache cache(2048, 0, status);
        // Marked bytes lie inside the refused ranges: 2047 belongs to (2047, 2048), and all four
        // to (0, 0xFFFFFFFF). A commit that met the bad end only on reaching it would already have
        // offered some of them.
        for (const std::uint32_t a : {10u, 15u, 20u, 2047u}) cache.setByte(a, 1, status);
        tRecordingCommitStrategy strategy;
        cache.commitRange(strategy, c.begin, c.end, status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_TRUE(strategy.calls.empty());
        EXPECT_EQ(dirtyAddresses(cache), (std::vector<std::uint32_t>{10, 15, 20, 2047}));
    }
}

// clearAllDirty clears every mark from the first byte to the last, and nothing is left for a commit.
TEST_F(tMemoryCacheTest, ClearAllDirtyClearsTheFirstByteAndEveryOther) {
    tStatus2 status;
    tMemoryCache cache(2048, 0, status);
    for (const std::uint32_t a : {0u, 1u, 1000u, 2047u}) cache.setByte(a, 1, status);
    cache.clearAllDirty(status);
    EXPECT_EQ(dirtyAddresses(cache), (std::vector<std::uint32_t>{}));
    EXPECT_FALSE(cache.isDirty(status));
    tRecordingCommitStrategy strategy;
    // With no marks left, a commit makes no call at all and still succeeds.
    cache.commitAll(strategy, status);
    EXPECT_TRUE(strategy.calls.empty());
    EXPECT_EQ(reportOf(status), kClean);
}

}  // namespace
}  // namespace qxtest
