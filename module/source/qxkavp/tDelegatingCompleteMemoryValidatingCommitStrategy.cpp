/*
 * Guards a target strategy against partial commits: a commit goes through only when it starts at
 * address 0 and its length equals the size given at construction. The constructor reports bad
 * arguments through the status, but the object exists all the same, so commit checks the target
 * again. Neither reports anything on a status that is already fatal.
 */
#include "source/qxkavp/tDelegatingCompleteMemoryValidatingCommitStrategy.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/tDelegatingCompleteMemoryValidatingCommitStrategy");
using nQXQuarl000::nStatusCode::kMissingObject;
using nQXQuarl000::nStatusCode::kRegionOutOfBounds;
using nQXQuarl000::nStatusCode::kValueTooWide;

constexpr std::uint32_t kNullTargetLine = 55;
constexpr std::uint32_t kZeroSizeLine = 65;
constexpr std::uint32_t kNotAtZeroLine = 97;
constexpr std::uint32_t kNotWholeLine = 108;

}  // namespace

tDelegatingCompleteMemoryValidatingCommitStrategy::tDelegatingCompleteMemoryValidatingCommitStrategy(
    iMemoryCommitStrategy* target, std::uint32_t memorySize, nQXQuarl000::tStatusRef status)
    : target_(target), memorySize_(memorySize) {
    if (status.isFatal()) return;
    if (target_ == nullptr) {
        kSource.report(status, kMissingObject, kNullTargetLine);
    } else if (memorySize_ == 0) {
        kSource.report(status, kValueTooWide, kZeroSizeLine);
    }
}

tDelegatingCompleteMemoryValidatingCommitStrategy::~tDelegatingCompleteMemoryValidatingCommitStrategy() = default;

void tDelegatingCompleteMemoryValidatingCommitStrategy::commit(const std::uint8_t* begin, const std::uint8_t* end,
                                                               std::uint32_t address, std::uint32_t length,
                                                               nQXQuarl000::tStatusRef status) {
    if (status.isFatal()) return;
    // The address is tested before the length, so a commit wrong in both gives kRegionOutOfBounds.
    if (address != 0) {
        kSource.report(status, kRegionOutOfBounds, kNotAtZeroLine);
        return;
    }
    // With a memory size of 256, lengths 255 and 257 are both refused and nothing reaches the
    // target.
    if (length != memorySize_) {
        kSource.report(status, kValueTooWide, kNotWholeLine);
        return;
    }
    // Null here means a construction that already reported the missing target.
    if (target_ == nullptr) {
        kSource.report(status, kMissingObject, kNullTargetLine);
        return;
    }
    target_->commit(begin, end, 0, memorySize_, status);
}

}  // namespace nQXVEXOP100
