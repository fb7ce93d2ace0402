// The register-window accessor: accesses at window offsets, its spin lock under error statuses, and its
// construction when the kernel layer has no memory.
#include "regmap/tSampleMapFixture.h"

#include "support/tAllocationFaultWalk.h"

#include "qxkdx3/tStatusWrangler.h"

#include <iterator>
#include <optional>
#include <string>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tDrevokKDX3BusAccessor;

class tAccessor : public tWindowTest {
protected:
    // The fixture's window is 0x40 bytes. The first test's accessor is told only 0x10, and its
    // highest access, four bytes at 0x30, still ends inside the fixture's window.
    tAccessor() : tWindowTest(0x40) {}

    // A platform failure that a misused lock leaves, taken so that the test does not fail on it.
    std::vector<std::string> failures() { return qxbench::takeFailures(); }
};

TEST_F(tAccessor, AccessesGoToWindowOffsetsWithoutChecks) {
    // The window says 0x10 bytes; the offsets beyond it still reach base + offset.
    tDrevokKDX3BusAccessor accessor(file_.base(), 0x10, 0x0C, nullptr);
    // This status already holds an error when it goes to write8 and read32. Both accesses must
    // still appear in the log, and the code must still be -7 at the end.
    tStatus2 failed;
    makeFailed(failed, -7);
    // The value lies at 0x0C, the accessor's third constructor argument, so flush() can only
    // return 0xCAFE0001 by reading that offset.
    file_.poke32(0x0C, 0xCAFE0001);
    startLog();
    accessor.write8(0x01, 0xAB, &failed);  // the accessor ignores the status
    accessor.write16(0x22, 0xBEEF, nullptr);
    accessor.write32(0x30, 0x12345678, nullptr);
    EXPECT_EQ(accessor.read8(0x01, nullptr), 0xABu);
    EXPECT_EQ(accessor.read16(0x22, nullptr), 0xBEEFu);
    EXPECT_EQ(accessor.read32(0x30, &failed), 0x12345678u);
    EXPECT_EQ(accessor.flush(), 0xCAFE0001u);
    accessor.write64(0x18, 0x0102030405060708, nullptr);
    EXPECT_EQ(accessor.read64(0x18, nullptr), 0x0102030405060708u);
    // The log is compared in order, one entry for each call. The flush shows as a 4-byte read, and
    // a 64-bit access must be a single 8-byte one, not two halves.
    EXPECT_EQ(log(), (tAccessLog{wr(0x01, 1, 0xAB), wr(0x22, 2, 0xBEEF), wr(0x30, 4, 0x12345678), rd(0x01, 1, 0xAB),
                                 rd(0x22, 2, 0xBEEF), rd(0x30, 4, 0x12345678), rd(0x0C, 4, 0xCAFE0001),
                                 wr(0x18, 8, 0x0102030405060708), rd(0x18, 8, 0x0102030405060708)}));
    EXPECT_EQ(file_.peek(0x18, 8), 0x0102030405060708u);
    EXPECT_EQ(failed.getCode(), -7);
    EXPECT_EQ(accessor.getWindowSize(), 0x10u);
}

TEST_F(tAccessor, LockUnderAnErrorTakesNothingAndUnlockUnderAnErrorReleasesNothing) {
    tDrevokKDX3BusAccessor accessor(file_.base(), 0x40, 0, nullptr);
    tStatus2 failed;
    makeFailed(failed, -7);
    // The answer false tells the caller that it holds nothing. The unlock below gets the same
    // status, so a refused lock can be paired with its unlock without releasing a lock that was
    // not taken.
    EXPECT_FALSE(accessor.lock(failed));
    accessor.unlock(failed);
    EXPECT_EQ(failures(), std::vector<std::string>{});  // nothing released that was not held

    // A new status is needed because `failed` still holds -7 and would make lock refuse again.
    tStatus2 fresh;
    ASSERT_TRUE(accessor.lock(fresh));  // the lock was free
    accessor.unlock(failed);            // stays held
    tStatus2 again;
    // Taking the lock a second time is the probe: the platform complains only if the unlock under
    // the error left it held.
    accessor.lock(again);
    // Reading the failures also empties them, so the check after the last unlock sees only what
    // that unlock caused.
    EXPECT_EQ(failures().size(), 1u);  // the platform saw it taken twice
    tStatus2 local;
    accessor.unlock(local);
    EXPECT_EQ(failures(), std::vector<std::string>{});
    EXPECT_EQ(failed.getCode(), -7);
}

// The run counter tells an operation that was skipped from one that ran and reported the same code
// again.
class tRecordingOperation : public nQXKDX3100::iAccessorAtomicOperation {
public:
    explicit tRecordingOperation(std::int32_t code) : code_(code) {}
    void execute(tStatus2* status) override {
        ++runs;
        // The null check is needed because the test also runs the operation without a status.
        if (status != nullptr) status->setCode(code_, "test", "operation", 9);
    }
    int runs = 0;

private:
    std::int32_t code_;
};

TEST_F(tAccessor, RunAtomicOperationReleasesTheLockWhateverTheOperationReports) {
    tDrevokKDX3BusAccessor accessor(file_.base(), 0x40, 0, nullptr);
    tRecordingOperation failing(-50150);
    tStatus2 status;
    accessor.runAtomicOperation(failing, &status);
    EXPECT_EQ(status.getCode(), -50150);
    EXPECT_EQ(failing.runs, 1);
    accessor.runAtomicOperation(failing, &status);  // an error in the status: nothing runs
    EXPECT_EQ(failing.runs, 1);
    accessor.runAtomicOperation(failing, nullptr);  // a null status runs the operation
    EXPECT_EQ(failing.runs, 2);
    // `status` still holds -50150, so the check that the lock is free needs a status without an
    // error.
    tStatus2 fresh;
    ASSERT_TRUE(accessor.lock(fresh));  // free again
    accessor.unlock(fresh);
    EXPECT_EQ(failures(), std::vector<std::string>{});
}

// The report keeps where the allocation failed.
TEST_F(tAccessor, ConstructionWithoutMemoryReports52000WhereItFailed) {
    // The baseline is taken before the first round; every round that loses an allocation must come
    // back to it.
    const std::int64_t live = qxbench::liveAllocations();
    struct tSite {
        const char* file;
        std::uint32_t line;
    };
    // The lock holder, then the spin lock.
    const tSite sites[] = {{"qxadub/quarks/memory", 594}, {"qxadub/quarks/synchronization", 1301}};
    tAllocationFaultWalk walk;
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        {
            tDrevokKDX3BusAccessor accessor(file_.base(), 0x40, 0, &status);
            if (!walk.struck()) {
                EXPECT_EQ(status.getCode(), 0);
                break;
            }
            EXPECT_EQ(status.getCode(), -52000);
            ASSERT_NE(status.description, nullptr);
            EXPECT_STREQ(status.description->getComponentName(), "qxvexork");
            // The assertion leaves the test before a step beyond the table could index past its
            // end.
            ASSERT_LE(walk.step(), std::size(sites));
            EXPECT_STREQ(status.description->getFileName(), sites[walk.step() - 1].file);
            EXPECT_EQ(status.description->getLineNumber(), sites[walk.step() - 1].line);
            // An accessor without a lock refuses to lock instead of taking a null lock.
            tStatus2 fresh;
            EXPECT_FALSE(accessor.lock(fresh));
            EXPECT_EQ(fresh.getCode(), -52000);
            tRecordingOperation op(0);
            tStatus2 other;
            accessor.runAtomicOperation(op, &other);
            // Without a lock the operation must not run at all, and the caller learns of it
            // through its own status.
            EXPECT_EQ(op.runs, 0);
            EXPECT_EQ(other.getCode(), -52000);
        }
        // The accessor has left its scope and the status is cleared before the count is compared,
        // so that neither can hold memory that would look like a leak.
        status.clear();
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    // Exactly as many allocations were struck as there are sites, so the walk did not end early.
    EXPECT_EQ(walk.failures(), std::size(sites));
}

TEST_F(tAccessor, ConstructionUnderAnErrorMakesNoLock) {
    tStatus2 failed;
    makeFailed(failed, -7);
    const std::int64_t live = qxbench::liveAllocations();
    tDrevokKDX3BusAccessor accessor(file_.base(), 0x40, 0, &failed);
    EXPECT_EQ(qxbench::liveAllocations(), live);
    EXPECT_EQ(failed.getCode(), -7);
    tStatus2 fresh;
    // Even a clean status gets no lock here, because the constructor made none.
    EXPECT_FALSE(accessor.lock(fresh));
}

TEST_F(tAccessor, WranglerMergesUnderTheMergeRule) {
    struct tCase {
        std::int32_t existing;
        std::int64_t record;
        bool extended;
        std::int32_t expected;
        // Null means that no description is expected; an empty string means a description whose
        // file name is empty.
        const char* file;
    };
    // An error replaces success or a warning (52012, then -52005, gives -52005), a warning
    // replaces success, and an existing error stays (-1 keeps its own file, "test"). Only the
    // extended form carries the record's file name into the target.
    const tCase cases[] = {
        {0, 0, false, 0, nullptr},
        {0, -52000, false, -52000, ""},
        {0, -52000, true, -52000, "qxadub/quarks/memory"},
        {0, 52012, false, 52012, ""},
        {52012, -52005, false, -52005, ""},
        {-1, -52000, false, -1, "test"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        tStatus2 target;
        if (c.existing != 0) target.setCode(c.existing, "test", "test", 1);
        // The constructor is chosen at run time, and the wrangler has to outlive the branch that
        // builds it.
        std::optional<nQXKDX3100::tStatusWrangler> wrangler;
        if (c.extended) wrangler.emplace(&target, nQXVEXOR100::nQXADUBS100::tStatus::kExtended);
        else wrangler.emplace(&target);
        wrangler->record().setCode(c.record, "qxvexork", "qxadub/quarks/memory", 594);
        // merge answers whether the target now holds an error: false for 52012, true for -52000,
        // and true for the kept -1.
        EXPECT_EQ(wrangler->merge(), c.expected < 0);
        EXPECT_EQ(target.getCode(), c.expected);
        if (c.file == nullptr) {
            EXPECT_EQ(target.description, nullptr);
        } else {
            ASSERT_NE(target.description, nullptr);
            EXPECT_STREQ(target.description->getFileName(), c.file);
        }
    }
    // With no target to write to, merge still answers from its own record.
    nQXKDX3100::tStatusWrangler orphan(nullptr);
    orphan.record().setCode(-52000, "", "", 0);
    EXPECT_TRUE(orphan.merge());
}

}  // namespace
}  // namespace qxtest
