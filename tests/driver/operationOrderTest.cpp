// Control operations in orders the framework does not use, on each family's virtual board: whatever
// arrives, the driver holds one board at most, refuses what its state does not allow, and once
// deleted leaves nothing behind. A bring-up or a load that runs out of memory in a builder keeps the
// board it built: the steps after it must neither lose that board nor build another over it.
#include "driver/driverFixture.h"

#include "support/tFamilyBoardTest.h"

#include <qx/bench/testbench.h>
#include <qx/hw/bridgeReboot.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest::driver {
namespace {

// Steps that are no control operation: the bridge reboot leaves the board FPGA down, or brings it up.
constexpr std::uint32_t kFpgaStaysDown = 1000;
constexpr std::uint32_t kFpgaComesUp = 1001;
// The bridge's reboot states: the board FPGA ready, or the reboot done without it.
constexpr std::uint32_t kFpgaReady = 2;
constexpr std::uint32_t kFpgaNotReady = 1;

// Where the operation's load runs out of memory: nowhere, at its first allocation (the board
// device's), or at the first allocation of its builders (the board device built).
enum class tShort { kNo, kBeforeTheBoard, kInABuilder };

struct tStep {
    std::uint32_t op;
    tReport report;  // what the operation leaves in a fresh status
    tShort shortOfMemory;
    std::uint32_t word = 1;  // operation 8's load word, 75's new code
};

tReport driverAt(std::int32_t code, std::uint32_t line) { return {code, kDriverFile, line}; }
const tReport kSecondLoad = driverAt(-50150, 248);
const tReport kBoardHeld = driverAt(-50150, 612);
const tReport kUnloaded = driverAt(-200324, 716);
const tReport kMarked = driverAt(-201377, 706);
const tReport kFpgaDownAtBringUp = driverAt(-201377, 623);

tStep op(std::uint32_t code, tReport report = kClean) { return {code, report, tShort::kNo}; }
tStep shortOfMemory(std::uint32_t code, tShort where = tShort::kInABuilder) { return {code, kClean, where}; }
tStep withWord(std::uint32_t code, std::uint32_t word, tReport report = kClean) {
    return {code, report, tShort::kNo, word};
}

struct tSequence {
    const char* name;
    std::vector<tStep> steps;
    bool loadedAtEnd;    // loaded whole, every pool registered, no load-failure pool
    bool boardFpgaOnly;  // the families whose board FPGA the bridge reboot reloads
};

const tSequence kSequences[] = {
    {"a load after a tear-down is refused, the bring-up loads",
     {op(8), op(2), op(8, kSecondLoad), op(3)},
     true,
     false},
    {"loads and bring-ups once loaded change nothing",
     {op(8), op(8, kSecondLoad), op(3), op(2), op(3), op(3), op(8, kSecondLoad)},
     true,
     false},
    {"a tear-down before any load, then the load refused and a bring-up",
     {op(2), op(8, kSecondLoad), op(1, kUnloaded), op(3)},
     true,
     false},
    {"a bring-up short of memory, then bring-ups refused until a reboot reset",
     {op(8), op(2), shortOfMemory(3), op(3, kBoardHeld), op(1, kUnloaded), op(8, kSecondLoad), op(60)},
     true,
     false},
    {"a bring-up short of memory, then a tear-down takes its board and a bring-up loads",
     {op(8), op(2), shortOfMemory(3), op(2, kUnloaded), op(3)},
     true,
     false},
    {"a bring-up short of memory before its board, then a tear-down takes its pool and a bring-up loads",
     {op(8), op(2), shortOfMemory(3, tShort::kBeforeTheBoard), op(2, kUnloaded), op(3)},
     true,
     false},
    {"a bring-up short of memory, then deleted", {op(8), op(2), shortOfMemory(3)}, false, false},
    {"a load short of memory, then a second load refused and a reset",
     {shortOfMemory(8), op(8, kSecondLoad), op(3), op(1)},
     true,
     false},
    {"a load short of memory, marked failed, then only the reboot reset",
     {shortOfMemory(8), op(67), op(1, kMarked), op(3), op(60)},
     true,
     false},
    {"marked failed, then load, reset and tear-down, a bring-up and a reboot reset",
     {op(8), op(67), op(8, kSecondLoad), op(1, kMarked), op(2, kMarked), op(3), op(60)},
     true,
     false},
    {"torn down and marked failed, then a bring-up behind the pool and a reboot reset",
     {op(8), op(2), op(67), op(3), op(3), op(8, kSecondLoad), op(60)},
     true,
     false},
    {"a new failure code, then the reset refused with it",
     {op(8), op(67), withWord(75, static_cast<std::uint32_t>(-50150)), op(1, {-50150, kPoolFile, 89}), op(60)},
     true,
     false},
    {"load word 0, then a second load refused and a reset",
     {withWord(8, 0), op(8, kSecondLoad), op(3), op(1)},
     true,
     false},
    {"resets and tear-downs in turn",
     {op(8), op(1), op(60), op(2), op(2, kUnloaded), op(60), op(2), op(3)},
     true,
     false},
    {"deleted while torn down", {op(8), op(2)}, false, false},
    {"a reboot leaves the board FPGA down, then bring-ups refused until the FPGA is up again",
     {op(8), op(kFpgaStaysDown), op(60, kFpgaDownAtBringUp), op(3, kBoardHeld), op(8, kSecondLoad), op(kFpgaComesUp),
      op(60)},
     true,
     true},
    {"a reboot leaves the board FPGA down, then a tear-down and deleted",
     {op(8), op(kFpgaStaysDown), op(60, kFpgaDownAtBringUp), op(2, kUnloaded)},
     false,
     true},
    {"a bring-up behind a marked-failed pool with the board FPGA down keeps that pool and reports nothing",
     {op(8), op(kFpgaStaysDown), op(60, kFpgaDownAtBringUp), op(2, kUnloaded), op(67), op(3), op(kFpgaComesUp),
      op(60)},
     true,
     true},
};

struct tFamilyRow {
    const char* row;
    tBoardFamily family;
    std::uint32_t subsystemId;
};
const tFamilyRow kFamilies[] = {
    {"QN-4101", tBoardFamily::kQuenta, 0x7420},    {"ML-5101", tBoardFamily::kMalvora, 0x7430},
    {"ZK-3101", tBoardFamily::kZenk, 0x7410},      {"TV-6101", tBoardFamily::kTarvel, 0x7440},
    {"SV-7161", tBoardFamily::kSolvander, 0x7450},
};

class tOperationOrderTest : public tFamilyBoardTest {
protected:
    // The first allocation of a bring-up whose failure leaves the board device built: from there on
    // a failed bring-up keeps its board. Found on the board plugged in, by bring-ups that fail and the
    // tear-downs after them.
    std::uint64_t firstBuilderAllocation() {
        createAndBind();
        tStatus2 status;
        load(status);
        operation(tVexorDriver::kOpTearDown, status);
        qxbench::clearAllocationFaults();
        operation(tVexorDriver::kOpBringUp, status);
        std::uint64_t high = qxbench::allocationAttempts();
        operation(tVexorDriver::kOpTearDown, status);
        std::uint64_t low = 1;
        while (low < high) {
            const std::uint64_t middle = (low + high) / 2;
            qxbench::failNthAllocation(middle);
            tStatus2 failed, tornDown;
            operation(tVexorDriver::kOpBringUp, failed);
            qxbench::clearAllocationFaults();
            if (driver_->holdsBoard()) high = middle;
            else low = middle + 1;
            operation(tVexorDriver::kOpTearDown, tornDown);
        }
        destroyDriver();
        manager_.reset();
        return low;
    }

    void run(const tStep& step, std::uint64_t builderAllocation) {
        if (step.op == kFpgaStaysDown || step.op == kFpgaComesUp) {
            board_->board().reboot().setAnswer(step.op == kFpgaStaysDown ? kFpgaNotReady : kFpgaReady, 0);
            return;
        }
        tStatus2 status;
        if (step.shortOfMemory != tShort::kNo)
            qxbench::failNthAllocation(step.shortOfMemory == tShort::kInABuilder ? builderAllocation : 1);
        operation(step.op, status, {step.word});
        qxbench::clearAllocationFaults();
        if (step.shortOfMemory == tShort::kNo) {
            EXPECT_EQ(reportOf(status), step.report);
            return;
        }
        EXPECT_TRUE(status.code == -50352 || status.code == -52000) << ::testing::PrintToString(reportOf(status));
        // What the failed load built stays, behind the load-failure pool.
        EXPECT_EQ(driver_->holdsBoard(), step.shortOfMemory == tShort::kInABuilder);
        EXPECT_EQ(driver_->isLoaded(), 0u);
        ASSERT_NE(driver_->getLoadFailurePool(), nullptr);
        EXPECT_EQ(qxbench::resourceRegistrations(), 1u);
    }
};

TEST_F(tOperationOrderTest, AnyOrderOfOperationsHoldsOneBoardAndLeavesNothingOnceDeleted) {
    for (const tFamilyRow& family : kFamilies) {
        SCOPED_TRACE(family.row);
        plugIn(family.family, family.subsystemId);
        // Bound once before counting: what binding keeps module-wide stays until the module goes.
        createAndBind();
        {
            tStatus2 status;
            load(status);
            ASSERT_EQ(reportOf(status), kClean);
        }
        const std::size_t loadedRegistrations = qxbench::resourceRegistrations();
        destroyDriver();
        manager_.reset();
        const std::uint64_t builderAllocation = firstBuilderAllocation();
        const std::int64_t live = qxbench::liveAllocations();
        const bool boardFpga = family.family == tBoardFamily::kTarvel || family.family == tBoardFamily::kSolvander;
        for (const tSequence& sequence : kSequences) {
            if (sequence.boardFpgaOnly && !boardFpga) continue;
            SCOPED_TRACE(sequence.name);
            // The board FPGA ready again after a sequence that left it down.
            if (boardFpga) {
                board_->board().reboot().setAnswer(kFpgaReady, 0);
                board_->board().reboot().setState(kFpgaReady);
            }
            createAndBind();
            for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "step " << i + 1 << ": operation " << sequence.steps[i].op);
                run(sequence.steps[i], builderAllocation);
            }
            if (sequence.loadedAtEnd) {
                EXPECT_EQ(driver_->isLoaded(), 1u);
                EXPECT_EQ(driver_->isUnloaded(), 0u);
                EXPECT_EQ(driver_->getLoadFailurePool(), nullptr);
                EXPECT_EQ(qxbench::resourceRegistrations(), loadedRegistrations);
            }
            expectNothingLeftAfterDelete(live);
            if (HasFailure()) return;
        }
        unplug();
    }
}

// A bring-up short of memory in a builder whose load-failure pool the manager then refuses keeps its
// board with no pool in front of it: a reboot reset still takes that board before it loads again.
TEST_F(tOperationOrderTest, ABoardLeftWithoutItsLoadFailurePoolGoesAtTheNextReset) {
    plugIn(tBoardFamily::kQuenta, 0x7420);
    createAndBind();
    tStatus2 status;
    load(status);
    destroyDriver();
    manager_.reset();
    const std::uint64_t builderAllocation = firstBuilderAllocation();
    const std::int64_t live = qxbench::liveAllocations();
    createAndBind();
    load(status);
    operation(tVexorDriver::kOpTearDown, status);
    ASSERT_EQ(reportOf(status), kClean);
    manager_->refuseRegister = -50352;
    qxbench::failNthAllocation(builderAllocation);
    tStatus2 failed;
    operation(tVexorDriver::kOpBringUp, failed);
    qxbench::clearAllocationFaults();
    manager_->refuseRegister = 0;
    EXPECT_TRUE(failed.code == -50352 || failed.code == -52000) << ::testing::PrintToString(reportOf(failed));
    failed.clear();  // its description is memory of the allocator too
    EXPECT_TRUE(driver_->holdsBoard());
    EXPECT_EQ(driver_->getLoadFailurePool(), nullptr);
    EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
    tStatus2 reset;
    operation(tVexorDriver::kOpRebootReset, reset);
    EXPECT_EQ(reportOf(reset), kClean);
    EXPECT_EQ(driver_->isLoaded(), 1u);
    EXPECT_EQ(driver_->getLoadFailurePool(), nullptr);
    expectNothingLeftAfterDelete(live);
    unplug();
}

// A first load short of memory in a builder whose load-failure pool the manager then refuses keeps
// its board with no pool and no load behind it: a second load is refused and builds no second board
// over the first; a reboot reset still takes that board and loads.
TEST_F(tOperationOrderTest, ALoadLeftWithoutItsLoadFailurePoolRefusesASecondLoad) {
    plugIn(tBoardFamily::kQuenta, 0x7420);
    createAndBind();
    tStatus2 status;
    load(status);
    destroyDriver();
    manager_.reset();
    const std::uint64_t builderAllocation = firstBuilderAllocation();
    const std::int64_t live = qxbench::liveAllocations();
    createAndBind();
    manager_->refuseRegister = -50352;
    qxbench::failNthAllocation(builderAllocation);
    tStatus2 failed;
    load(failed);
    qxbench::clearAllocationFaults();
    manager_->refuseRegister = 0;
    EXPECT_TRUE(failed.code == -50352 || failed.code == -52000) << ::testing::PrintToString(reportOf(failed));
    failed.clear();  // its description is memory of the allocator too
    ASSERT_TRUE(driver_->holdsBoard());
    ASSERT_EQ(driver_->getLoadFailurePool(), nullptr);
    ASSERT_EQ(driver_->isLoaded(), 0u);
    ASSERT_EQ(driver_->isUnloaded(), 0u);
    const std::int64_t withBoard = qxbench::liveAllocations();
    tStatus2 again;
    load(again);
    EXPECT_EQ(reportOf(again), kSecondLoad);
    again.clear();
    EXPECT_EQ(qxbench::liveAllocations(), withBoard);
    EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
    tStatus2 reset;
    operation(tVexorDriver::kOpRebootReset, reset);
    EXPECT_EQ(reportOf(reset), kClean);
    EXPECT_EQ(driver_->isLoaded(), 1u);
    EXPECT_EQ(driver_->getLoadFailurePool(), nullptr);
    expectNothingLeftAfterDelete(live);
    unplug();
}

// A load-failure pool the manager still holds under a second identifier outlives the removals of a
// reboot reset: the board loads again behind it, none of its pools is registered, and the reset
// reports the pool's code as every reservation on the device would.
TEST_F(tOperationOrderTest, AResetWhoseLoadFailurePoolStaysRegisteredReportsItsCode) {
    plugIn(tBoardFamily::kQuenta, 0x7420);
    createAndBind();
    tStatus2 status;
    load(status);
    destroyDriver();
    manager_.reset();
    const std::int64_t live = qxbench::liveAllocations();
    createAndBind();
    load(status);
    operation(tVexorDriver::kOpMarkFailed, status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXVEXOR100::tDriverLoadFailureResourcePool* const pool = driver_->getLoadFailurePool();
    ASSERT_NE(pool, nullptr);
    {
        std::int32_t code = 0;
        const nQXVEN100::tGeneralIdentifier second(deviceGUID(0x70), "Second", 0, code);
        qxbench::libraryResourceManager().registerResource(second, pool, status);
        ASSERT_EQ(reportOf(status), kClean);
        tStatus2 reset;
        operation(tVexorDriver::kOpRebootReset, reset);
        EXPECT_EQ(reportOf(reset), (tReport{-201377, kPoolFile, 89}));
        EXPECT_EQ(driver_->getLoadFailurePool(), pool);
        EXPECT_EQ(driver_->isLoaded(), 1u);
        EXPECT_EQ(qxbench::resourceRegistrations(), 1u);
        qxbench::libraryResourceManager().unregisterResource(second, status, 0);
        ASSERT_EQ(reportOf(status), kClean);
    }
    expectNothingLeftAfterDelete(live);
    unplug();
}

}  // namespace
}  // namespace qxtest::driver
