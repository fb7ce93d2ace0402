// The delegating strategy passes on only a commit of the whole memory.
#include "source/qxkavp/tDelegatingCompleteMemoryValidatingCommitStrategy.h"

#include "support/tRecordingCommitStrategy.h"
#include "support/tReport.h"

#include <gtest/gtest.h>

#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tDelegatingCompleteMemoryValidatingCommitStrategy;

// Checks a commit strategy built over a target and a memory size, which forwards a commit only if
// it starts at address 0 and covers exactly that size. The tests compare the report left in the
// status with what reached the target. Refusals are provoked at construction, by a null target or
// a size of 0, and at commit, by a wrong range or a status already in error.
constexpr const char* kFile = "source/qxkavp/tDelegatingCompleteMemoryValidatingCommitStrategy";

TEST(tDelegatingCompleteMemoryValidatingCommitStrategy, OnlyTheWholeMemoryPasses) {
    const std::vector<std::uint8_t> bytes(2048, 0x3C);
    const struct {
        const char* name;
        std::uint32_t address, length;
        bool passed;
        // Expected code, file and line; the line is that of the refusing check in the strategy's
        // source, so moving that check changes the expected value. The case at address 1 also has
        // a wrong length, 2047 for 2048, yet expects the address report: the address is checked
        // first.
        tReport report;
    } cases[] = {
        {"the whole memory", 0, 2048, true, kClean},
        {"at address 1", 1, 2047, false, {-50007, kFile, 97}},
        {"2047 bytes", 0, 2047, false, {-50005, kFile, 108}},
        {"more than the memory", 0, 2049, false, {-50005, kFile, 108}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tRecordingCommitStrategy target;
        tStatus2 status;
        tDelegatingCompleteMemoryValidatingCommitStrategy strategy(&target, 2048, status);
        strategy.commit(bytes.data(), bytes.data() + c.length, c.address, c.length, status);
        EXPECT_EQ(reportOf(status), c.report);
        // Must stop the test on a mismatch, because calls[0] is read below.
        ASSERT_EQ(target.calls.size(), c.passed ? 1u : 0u);
        if (c.passed) {
            EXPECT_EQ(target.calls[0].address, 0u);
            EXPECT_EQ(target.calls[0].length, 2048u);
            EXPECT_EQ(target.calls[0].bytes, bytes);
        }
    }
}

TEST(tDelegatingCompleteMemoryValidatingCommitStrategy, ConstructionRefusals) {
    tRecordingCommitStrategy target;
    tStatus2 noTarget;
    tDelegatingCompleteMemoryValidatingCommitStrategy a(nullptr, 2048, noTarget);
    EXPECT_EQ(reportOf(noTarget), (tReport{-50004, kFile, 55}));
    // A whole-memory commit through it still has nowhere to go: the same report, on its own status.
    const std::vector<std::uint8_t> bytes(2048, 0x3C);
    tStatus2 commit;
    a.commit(bytes.data(), bytes.data() + bytes.size(), 0, 2048, commit);
    EXPECT_EQ(reportOf(commit), (tReport{-50004, kFile, 55}));
    tStatus2 noSize;
    // The target is valid here, so only the size of 0 can cause the refusal.
    tDelegatingCompleteMemoryValidatingCommitStrategy b(&target, 0, noSize);
    EXPECT_EQ(reportOf(noSize), (tReport{-50005, kFile, 65}));
}

// A target that notes every call, even one handed an error.
class tCallNotingTarget : public nQXVEXOP100::iMemoryCommitStrategy {
public:
    void commit(const std::uint8_t*, const std::uint8_t*, std::uint32_t, std::uint32_t,
                nQXQuarl000::tStatusRef) override {
        ++calls;
    }
    int calls = 0;
};

// A whole-memory commit handed an error never reaches the target.
TEST(tDelegatingCompleteMemoryValidatingCommitStrategy, ACommitHandedAnErrorDoesNotReachTheTarget) {
    tCallNotingTarget target;
    tStatus2 status;
    tDelegatingCompleteMemoryValidatingCommitStrategy strategy(&target, 2048, status);
    // A refused construction would also leave the call count at 0 and hide what is tested.
    ASSERT_EQ(reportOf(status), kClean);
    const std::vector<std::uint8_t> bytes(2048, 0x3C);
    tStatus2 failed;
    failed.setCode(-1, "test", "test", 1);
    // Address and length are those of an accepted commit, so only the incoming error can hold it
    // back.
    strategy.commit(bytes.data(), bytes.data() + bytes.size(), 0, 2048, failed);
    EXPECT_EQ(target.calls, 0);
    // The incoming error comes out unchanged, neither cleared nor replaced.
    EXPECT_EQ(reportOf(failed), (tReport{-1, "test", 1}));
}

}  // namespace
}  // namespace qxtest
