// Outside data and short memory: every control code from 0 to 80 with random blocks in every load
// state, random streams into the identifiers, and every allocation of the binding and of the
// load-failure pool's creation and removal failed in turn. Seeds are fixed so that a failure repeats.
#include "driver/driverFixture.h"

#include "support/tAllocationFaultWalk.h"
#include "support/tFakeContentMap.h"
#include "support/tRecordingEEPROM.h"

#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavr/tKAV_GUIDIdentifier.h"
#include "source/qxkavr/tMutableNumberIdentifier.h"

#include <qx/vux/tByteStreamReader.h>

#include <qx/ven/tGeneralIdentifier.h>

#include <atomic>
#include <random>
#include <set>
#include <thread>

namespace qxtest::driver {
namespace {

// Drives the driver with random or failing input and checks which results may come back, rather
// than one exact answer. The control tests put a bound driver into a load state and compare the
// status code with a permitted set, or replace the failure code while a second thread reserves.
// The identifier test feeds the same random bytes to two stream readers. The allocation test
// repeats a step with a later allocation failing on each turn until no failure strikes, and
// compares the live allocation count with a baseline.
class tControlFuzz : public tDriverTest {
protected:
    // Enters one of the five load states: bound, loaded, unloaded, marked failed, pool present.
    void enter(int state) {
        bind();
        tStatus2 status;
        if (state == 1 || state == 2 || state == 3) load();
        // States 2 and 3 start from a loaded driver, so the load above has to come first. State 4
        // skips that load and sends the word 0 instead, which leaves the pool in place.
        if (state == 2) control(2, status);
        if (state == 3) control(67, status);
        if (state == 4) load(0);
        ASSERT_EQ(reportOf(status), kClean);
    }
};

TEST_F(tControlFuzz, RandomBlocksInEveryStateGiveOnlyDocumentedCodes) {
    std::mt19937 random(0x5EED26);
    // Starts with 0 for success and grows during the run, since operation 75 can bring in a code
    // of its own.
    std::set<std::int32_t> documented{0, -50150, -50256, -200324, -201377, -201427, -201166, -50002, -88800, -50352};
    tFakeContentMap contentMap;
    contentMap.sections[0] = {0x100, 0x40};
    tRecordingEEPROM memory{std::vector<std::uint8_t>(1u << 20, 0x5A)};
    tStatus2 made;
    nQXVEXOP100::tEEPROM* eeprom = new (made) nQXVEXOP100::tEEPROM(&contentMap, &memory, made);
    ASSERT_NE(eeprom, nullptr);

    auto randomBlock = [&random](bool wordsOnly) {
        // Sizes run from 0 to 23, so empty blocks and ones that end in the middle of a word occur
        // too.
        std::vector<std::uint8_t> bytes(random() % 24);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        // Small addresses and lengths now and then, so that the EEPROM operations get through.
        if (wordsOnly && bytes.size() >= 8) {
            // With little-endian words this keeps the first below 0x10000 and the second below
            // 0x1000. Their largest sum, 0x10FFE, is well inside the 0x100000 bytes of the memory
            // above. Index 7 is the highest touched, hence the size test of 8.
            bytes[2] = bytes[3] = bytes[6] = bytes[7] = 0;
            bytes[5] &= 0x0F;
        }
        return bytes;
    };
    // 3 rounds of 5 states and 81 operations make 1215 runs. They share one generator, so adding
    // or removing a draw changes the cases that follow it.
    for (int round = 0; round < 3; ++round) {
        for (int state = 0; state < 5; ++state) {
            for (std::uint32_t op = 0; op <= 80; ++op) {
                SCOPED_TRACE(testing::Message() << "round " << round << " state " << state << " op " << op);
                // A fresh driver for each operation, so that what one operation did to the load
                // state does not reach the next.
                driver_ = newObject<tTestFamilyDriver>();
                enter(state);
                driver_->eeprom = random() % 2 ? eeprom : nullptr;
                tBlock in(randomBlock(random() % 2 == 0));
                tBlock out(randomBlock(false));
                const bool withIn = random() % 4 != 0;
                const bool withOut = random() % 4 != 0;
                // A failure code that op 75 may store is documented from then on as the pool's code.
                if (op == 75 && in.bytes.size() == 4)
                    documented.insert(static_cast<std::int32_t>(wordAt(in.bytes, 0)));
                tStatus2 status;
                control(op, withIn ? &in : nullptr, withOut ? &out : nullptr, status);
                EXPECT_TRUE(documented.count(status.getCode()) != 0) << status.getCode();
                // Holds for a block that was not passed as well, as its position has not moved.
                EXPECT_LE(in.block.getPosition(), in.bytes.size());
                EXPECT_LE(out.block.getPosition(), out.bytes.size());
            }
        }
    }
    // The last driver may still hold the raw eeprom pointer, so it is released before the object
    // is deleted.
    driver_.reset();
    delete eeprom;
}

// Reservations on another thread read the failure code while operation 75 replaces it.
TEST_F(tControlFuzz, TheFailureCodeIsReplacedWhileReservationsReadIt) {
    bind();
    load();
    tStatus2 mark;
    control(67, mark);
    std::atomic<bool> replaced{false};
    // The thread uses this and replaced by reference, so it has to be joined before the test
    // returns. That is why the checks between here and the join are not ASSERTs: an early return
    // would destroy a joinable thread and terminate the process.
    std::thread reserver([this, &replaced] {
        std::int32_t code = 0;
        const nQXVEN100::tGeneralIdentifier id(deviceGUID(), "AO_DAC", 1, code);
        bool sawNew = false;
        for (int i = 0; i < 2000 && !sawNew; ++i) {
            tStatus2 status;
            EXPECT_EQ(driver_->getResourceManager()->reserve(id, nullptr, status), nullptr);
            // A reservation sees either the code left by operation 67 or the new one. A third
            // value would mean a half-replaced code.
            EXPECT_TRUE(status.getCode() == -201377 || status.getCode() == -50150) << status.getCode();
            // The new code ends the loop only once the flag is set. Seen earlier, while operation
            // 75 is still running, it lets the reservations go on; 2000 tries is the upper limit.
            sawNew = replaced.load() && status.getCode() == -50150;
        }
    });
    // The negative code travels as its two's complement word: -50150 is 0xFFFF3C1A, stored as 1A
    // 3C FF FF.
    tBlock code(words({static_cast<std::uint32_t>(-50150)}));
    tStatus2 status;
    control(75, &code, nullptr, status);
    replaced.store(true);
    reserver.join();
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(poolCode(), -50150);
}

TEST(tIdentifierStreamFuzz, RandomStreamsEndCleanly) {
    std::mt19937 random(0x1D26);
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 39, so streams that are empty or break off inside a field are
        // covered.
        std::vector<std::uint8_t> bytes(random() % 40);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        // Half of the streams carry a huge count.
        if (i % 2 == 0 && bytes.size() >= 4) bytes[0] = 0xFF;
        nQXVEXOR100::tKAV_GUIDIdentifier kav;
        nQXVUX100::tByteStreamReader kavReader(bytes.data(), bytes.size());
        std::int32_t status = 0;
        kav.readExternal(kavReader, status);
        EXPECT_TRUE(status == 0 || status == -88303) << status;
        nQXVEXOR100::tMutableNumberIdentifier number;
        // A second reader over the same bytes starts again at the front, and a separate status
        // keeps a failure of the first read out of this one.
        nQXVUX100::tByteStreamReader numberReader(bytes.data(), bytes.size());
        std::int32_t numberStatus = 0;
        number.readExternal(numberReader, numberStatus);
        EXPECT_TRUE(numberStatus == 0 || numberStatus == -88303) << numberStatus;
    }
}

// ---- Allocation failures --------------------------------------------------------------------------

class tDriverAllocationFaults : public tDriverTest {};

TEST_F(tDriverAllocationFaults, BindingAndTheFailurePoolUnderShortMemory) {
    // The driver from SetUp must go before the baseline is taken, or releasing it later would make
    // the count fall below live.
    driver_.reset();
    const std::int64_t live = qxbench::liveAllocations();
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        driver_ = newObject<tTestFamilyDriver>();
        tStatus2 status;
        if (driver_ != nullptr) driver_->initialize(deviceGUID(), kDeviceNumber, status);
        // No allocation was struck, so the step is past the last one and the binding ran whole.
        // This is the turn that must succeed, and it ends the walk.
        if (!walk.struck()) {
            EXPECT_EQ(reportOf(status), kClean);
            break;
        }
        // Three outcomes are allowed when memory fails: no driver object, the out-of-memory code,
        // or success in spite of the lost allocation.
        EXPECT_TRUE(driver_ == nullptr || status.getCode() == -50352 || status.getCode() == 0) << status.getCode();
    }
    driver_.reset();
    EXPECT_EQ(qxbench::liveAllocations(), live);

    std::uint64_t struck = 0;
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        // The walk has armed its failure by now, as the first loop relies on. It is cleared so
        // that creating and binding the driver succeed, then armed again just before the call
        // under test, so the steps count that call's allocations.
        qxbench::clearAllocationFaults();
        driver_ = newObject<tTestFamilyDriver>();
        bind();
        qxbench::failNthAllocation(walk.step());
        tStatus2 status;
        driver_->createLoadFailurePool(-201427, status);
        if (!walk.struck()) {
            EXPECT_EQ(reportOf(status), kClean);
            EXPECT_EQ(poolCode(), -201427);
            EXPECT_EQ(qxbench::resourceRegistrations(), 1u);
            break;
        }
        ++struck;
        EXPECT_EQ(status.getCode(), -50352);
        // A failed creation must leave nothing half done: neither a pool pointer nor a
        // registration.
        EXPECT_EQ(driver_->getLoadFailurePool(), nullptr);
        EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
        driver_.reset();
        status.clear();  // its description is memory of the allocator too
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    EXPECT_GE(struck, 2u);  // the pool, and the manager's copy of the identifier

    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        qxbench::clearAllocationFaults();
        driver_ = newObject<tTestFamilyDriver>();
        bind();
        // Loading with the word 0 creates the pool that is removed below.
        load(0);
        qxbench::failNthAllocation(walk.step());
        tStatus2 status;
        driver_->removeLoadFailurePool(status);
        // Read right after the removal, so that it speaks for that call and not for the checks
        // that follow.
        const bool hit = walk.struck();
        // Required on both paths: the pool and its registration must be gone even if an allocation
        // failed during removal. The status is checked only when none did.
        EXPECT_EQ(driver_->getLoadFailurePool(), nullptr);
        EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
        if (!hit) {
            EXPECT_EQ(reportOf(status), kClean);
            break;
        }
    }
    driver_.reset();
    // The drivers of the last turns were still alive when their loops broke off, so the final
    // comparison has to follow the reset.
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
}  // namespace qxtest::driver
