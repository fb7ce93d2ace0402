// The rechunking strategy: chunks of its size in address order, its refusals and a range that
// would pass the end of the address space.
#include "source/qxkavp/tFixedSizeRechunkingMemoryCommitStrategy.h"

#include "support/tRecordingCommitStrategy.h"
#include "support/tReport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tFixedSizeRechunkingMemoryCommitStrategy;
using tCall = tRecordingCommitStrategy::tCall;
using tStrategyPointer = std::unique_ptr<tFixedSizeRechunkingMemoryCommitStrategy>;

// Refusals are compared by code, source and number, so a check that moves within the strategy's
// source changes the numbers expected below.
constexpr const char* kFile = "source/qxkavp/tFixedSizeRechunkingMemoryCommitStrategy";

// Byte i holds i modulo 256, so in these short buffers a byte's value tells its position.
std::vector<std::uint8_t> counting(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// (address, length) of each call.
std::vector<std::pair<std::uint32_t, std::uint32_t>> spans(const tRecordingCommitStrategy& target) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> result;
    for (const tCall& call : target.calls) {
        EXPECT_EQ(call.bytes.size(), call.length);
        result.emplace_back(call.address, call.length);
    }
    return result;
}

// The range of 10 bytes at 0xFFFFFFF6 ends exactly on 0xFFFFFFFF and is accepted, although address
// plus length wraps to 0. With 11 bytes the last would lie past the address space, and the commit
// is refused before the first chunk, so the target sees no call at all. A length of 0 is no error
// and makes no call.
TEST(tFixedSizeRechunkingMemoryCommitStrategy, ChunksTable) {
    const struct {
        const char* name;
        std::uint32_t chunk;  // 0: the constructor without a size
        std::uint32_t address, length;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
        tReport report;
    } cases[] = {
        {"chunk 4, 10 bytes at 100", 4, 100, 10, {{100, 4}, {104, 4}, {108, 2}}, kClean},
        {"chunk 5, 10 bytes", 5, 0, 10, {{0, 5}, {5, 5}}, kClean},
        {"no size given: one call", 0, 7, 10, {{7, 10}}, kClean},
        {"ending at the last address", 8, 0xFFFFFFF6, 10, {{0xFFFFFFF6, 8}, {0xFFFFFFFE, 2}}, kClean},
        {"passing the last address", 8, 0xFFFFFFF6, 11, {}, {-50007, kFile, 151}},
        {"no bytes", 4, 100, 0, {}, kClean},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tRecordingCommitStrategy target;
        tStatus2 status;
        // A size of 0 can't be handed to the sized constructor, which refuses it, so here 0 picks
        // the constructor without a size.
        auto strategy = c.chunk == 0
                            ? std::make_unique<tFixedSizeRechunkingMemoryCommitStrategy>(&target, status)
                            : std::make_unique<tFixedSizeRechunkingMemoryCommitStrategy>(&target, c.chunk, status);
        const std::vector<std::uint8_t> bytes = counting(c.length);
        strategy->commit(bytes.data(), bytes.data() + bytes.size(), c.address, c.length, status);
        EXPECT_EQ(spans(target), c.calls);
        EXPECT_EQ(reportOf(status), c.report);
        // Refused and empty commits record no call, and back() on an empty vector is undefined.
        if (!target.calls.empty()) {
            // The last byte shows that the final chunk was read from the right place: for 10 bytes
            // in chunks of 4 the third call holds bytes 8 and 9, and must end in 9.
            EXPECT_EQ(target.calls.back().bytes.back(), bytes.back());
        }
    }
}

TEST(tFixedSizeRechunkingMemoryCommitStrategy, AFailingChunkEndsTheCommit) {
    tRecordingCommitStrategy target;
    // Calls are numbered from 0, so the second of the three chunks fails. It is still recorded,
    // which makes two calls, and the third chunk is never sent.
    target.failAt = 1;
    tStatus2 status;
    tFixedSizeRechunkingMemoryCommitStrategy strategy(&target, 4, status);
    const std::vector<std::uint8_t> bytes = counting(12);
    strategy.commit(bytes.data(), bytes.data() + bytes.size(), 0, 12, status);
    EXPECT_EQ(target.calls.size(), 2u);
    EXPECT_EQ(status.getCode(), -50152);
}

// A strategy whose construction was refused (no target, or chunks of 0) refuses every commit and
// reaches nothing.
TEST(tFixedSizeRechunkingMemoryCommitStrategy, ARefusedStrategyRefusesEveryCommit) {
    tRecordingCommitStrategy target;
    const std::vector<std::uint8_t> bytes = counting(8);
    const struct {
        const char* name;
        // A plain function pointer is enough because these lambdas capture nothing; the target
        // comes in as a parameter instead.
        tStrategyPointer (*make)(tRecordingCommitStrategy&, tStatus2&);
    } cases[] = {
        {"null target",
         [](tRecordingCommitStrategy&, tStatus2& s) {
             return std::make_unique<tFixedSizeRechunkingMemoryCommitStrategy>(nullptr, s);
         }},
        {"null target with a size",
         [](tRecordingCommitStrategy&, tStatus2& s) {
             return std::make_unique<tFixedSizeRechunkingMemoryCommitStrategy>(nullptr, 4, s);
         }},
        {"chunk size 0",
         [](tRecordingCommitStrategy& t, tStatus2& s) {
             return std::make_unique<tFixedSizeRechunkingMemoryCommitStrategy>(&t, 0u, s);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 construction;
        const auto strategy = c.make(target, construction);
        // A refusal is reported through the status alone, so the object exists and can still be
        // called.
        EXPECT_TRUE(construction.isFatal());
        // With a fresh status the refusal below must come from the strategy itself, not from the
        // construction error still being held.
        tStatus2 status;
        strategy->commit(bytes.data(), bytes.data() + bytes.size(), 0, 8, status);
        // All three cases give the same report. Even the strategy refused for chunk size 0, which
        // was handed a valid target and failed with -50005, answers a commit as one without a
        // target.
        EXPECT_EQ(reportOf(status), (tReport{-50004, kFile, 89}));
        EXPECT_TRUE(target.calls.empty());
    }
}

TEST(tFixedSizeRechunkingMemoryCommitStrategy, RefusalsOfConstructionAndChunkSize) {
    tRecordingCommitStrategy target;
    const struct {
        const char* name;
        tReport report;
        // std::function is needed here because some of the lambdas capture the target.
        std::function<void(tStatus2&)> call;
    } cases[] = {
        {"null target",
         {-50004, kFile, 89},
         [](tStatus2& s) { tFixedSizeRechunkingMemoryCommitStrategy strategy(nullptr, s); }},
        {"null target with a size",
         {-50004, kFile, 53},
         [](tStatus2& s) { tFixedSizeRechunkingMemoryCommitStrategy strategy(nullptr, 4, s); }},
        {"chunk size 0",
         {-50005, kFile, 63},
         [&](tStatus2& s) { tFixedSizeRechunkingMemoryCommitStrategy strategy(&target, 0u, s); }},
        {"setChunkSize 0 keeps the old size",
         {-50005, kFile, 123},
         [&](tStatus2& s) {
             // Construction and setChunkSize share one status, so the construction must succeed
             // for the refusal of 0 to be the error reported.
             tFixedSizeRechunkingMemoryCommitStrategy strategy(&target, 4, s);
             strategy.setChunkSize(0, s);
             EXPECT_EQ(strategy.getChunkSize(), 4u);
         }},
        {"setChunkSize 6", kClean,
         [&](tStatus2& s) {
             tFixedSizeRechunkingMemoryCommitStrategy strategy(&target, s);
             // Without a size the chunk is the largest 32-bit value, so no 32-bit length is ever
             // split.
             EXPECT_EQ(strategy.getChunkSize(), 0xFFFFFFFFu);
             strategy.setChunkSize(6, s);
             EXPECT_EQ(strategy.getChunkSize(), 6u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        c.call(status);
        EXPECT_EQ(reportOf(status), c.report);
    }
}

// Bytes beyond the length are not the range's: the commit ends with the length, however long the
// buffer (the target fails a later call, so that a commit that went on would show).
TEST(tFixedSizeRechunkingMemoryCommitStrategy, TheCommitEndsWithTheLengthNotTheBuffer) {
    tRecordingCommitStrategy target;
    // Only calls 0 and 1 are due, so the fault at call 4 can't touch a correct commit.
    target.failAt = 4;
    tStatus2 status;
    tFixedSizeRechunkingMemoryCommitStrategy strategy(&target, 4, status);
    const std::vector<std::uint8_t> bytes = counting(12);
    strategy.commit(bytes.data(), bytes.data() + bytes.size(), 0, 8, status);
    // Eight of the twelve bytes are sent; the last four stay in the buffer and raise no error.
    EXPECT_EQ(spans(target), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 4}, {4, 4}}));
    EXPECT_EQ(reportOf(status), kClean);
}

}  // namespace
}  // namespace qxtest
