/*
 * Splits one commit into consecutive calls on a target strategy, none longer than chunkSize_. The
 * size comes from the constructor or setChunkSize and is read in commit, so a change affects later
 * commits. A failed construction can leave a null target or a size of 0 behind, which commit
 * refuses before its loop.
 */
#include "source/qxkavp/tFixedSizeRechunkingMemoryCommitStrategy.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/tFixedSizeRechunkingMemoryCommitStrategy");
using nQXQuarl000::nStatusCode::kMissingObject;
using nQXQuarl000::nStatusCode::kRegionOutOfBounds;
using nQXQuarl000::nStatusCode::kValueTooWide;

constexpr std::uint32_t kNullTargetWithSizeLine = 53;
constexpr std::uint32_t kZeroChunkLine = 63;
constexpr std::uint32_t kNullTargetLine = 89;
constexpr std::uint32_t kSetZeroChunkLine = 123;
constexpr std::uint32_t kWrapLine = 151;

}  // namespace

// kUnlimited equals the largest 32-bit length, so a commit of any length goes out as one call.
tFixedSizeRechunkingMemoryCommitStrategy::tFixedSizeRechunkingMemoryCommitStrategy(iMemoryCommitStrategy* target,
                                                                                   nQXQuarl000::tStatusRef status)
    : target_(target), chunkSize_(kUnlimited) {
    if (status.isFatal()) return;
    if (target_ == nullptr) kSource.report(status, kMissingObject, kNullTargetLine);
}

tFixedSizeRechunkingMemoryCommitStrategy::tFixedSizeRechunkingMemoryCommitStrategy(iMemoryCommitStrategy* target,
                                                                                   std::uint32_t chunkSize,
                                                                                   nQXQuarl000::tStatusRef status)
    : target_(target), chunkSize_(chunkSize) {
    if (status.isFatal()) return;
    if (target_ == nullptr) {
        kSource.report(status, kMissingObject, kNullTargetWithSizeLine);
    } else if (chunkSize_ == 0) {
        kSource.report(status, kValueTooWide, kZeroChunkLine);
    }
}

tFixedSizeRechunkingMemoryCommitStrategy::~tFixedSizeRechunkingMemoryCommitStrategy() = default;

void tFixedSizeRechunkingMemoryCommitStrategy::setChunkSize(std::uint32_t chunkSize, nQXQuarl000::tStatusRef status) {
    if (status.isFatal()) return;
    if (chunkSize == 0) {
        kSource.report(status, kValueTooWide, kSetZeroChunkLine);
        return;
    }
    chunkSize_ = chunkSize;
}

void tFixedSizeRechunkingMemoryCommitStrategy::commit(const std::uint8_t* begin, const std::uint8_t* end,
                                                      std::uint32_t address, std::uint32_t length,
                                                      nQXQuarl000::tStatusRef status) {
    if (status.isFatal()) return;
    // A range past the end of the 32-bit address space would end below its start and commit nothing
    // while reporting success.
    if (std::uint64_t{address} + length > std::uint64_t{0xFFFFFFFF} + 1) {
        kSource.report(status, kRegionOutOfBounds, kWrapLine);
        return;
    }
    // A size of 0 would make n 0, and the loop below would never advance.
    if (target_ == nullptr || chunkSize_ == 0) {
        kSource.report(status, kMissingObject, kNullTargetLine);
        return;
    }
    // 64 bits wide, because a range that ends at the top has a stop of 2^32, which 32 bits would
    // turn into 0.
    const std::uint64_t stop = std::uint64_t{address} + length;
    std::uint64_t at = address;
    while (status.isNotFatal() && at < stop && begin != end) {
        // Chunks count from address, not from multiples of the size: address 0x10, length 150,
        // size 64 gives 64 bytes at 0x10, 64 at 0x50 and 22 at 0x90.
        const auto n = static_cast<std::uint32_t>(stop - at < chunkSize_ ? stop - at : chunkSize_);
        target_->commit(begin, begin + n, static_cast<std::uint32_t>(at), n, status);
        if (status.isFatal()) return;
        at += n;
        begin += n;
    }
}

}  // namespace nQXVEXOP100
