#include "dubFixture.h"

#include <qx/bench/executionLevel.h>
#include <qx/dub/deviceHandle.h>
#include <qx/dub/deviceTree.h>
#include <qx/dub/thread.h>
#include <qx/dub/timer.h>
#include <qx/hw/tVirtualDevice.h>
#include <qx/wep/wepEvent.h>
#include <qx/wep/wepSync.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using qxbench::tExecutionLevel;

// A resolver that records each call with the level it ran at, and answers a given result.
class tRecordingResolver : public iBusInterruptResolver {
public:
    tRecordingResolver(const char* name, std::vector<std::string>& calls) : name_(name), calls_(calls) {}
    std::int32_t resolve(std::uint32_t interruptId) override {
        const char* level = qxbench::executionLevel() == tExecutionLevel::kInterrupt  ? "interrupt"
                            : qxbench::executionLevel() == tExecutionLevel::kDeferred ? "deferred"
                                                                                      : "thread";
        calls_.push_back(std::string(name_) + " " + std::to_string(interruptId) + " at " + level);
        if (action) action();
        return result;
    }
    std::int32_t result = 1;
    std::function<void()> action;

private:
    const char* name_;
    std::vector<std::string>& calls_;
};

class tInterrupts : public qxtest::tDubTest {
protected:
    void SetUp() override {
        tDubTest::SetUp();
        handle = board.node()->openHandle(nullptr);
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override {
        handle->unregisterInterrupt(&registration, nullptr);
        board.node()->releaseHandle(handle, nullptr);
        tDubTest::TearDown();
    }
    void attach() {
        std::int32_t status = 0;
        registration = handle->registerInterrupt(0x7FFFFFFF, 1, &primary, &secondary, &status);
        ASSERT_NE(registration, 0u);
        ASSERT_EQ(status, 0);
    }

    qxhw::tVirtualDevice board{qxhw::tVirtualDeviceIdentity{}, {0x1000}};
    iDeviceHandle* handle = nullptr;
    std::uint64_t registration = 0;
    std::vector<std::string> calls;
    tRecordingResolver primary{"primary", calls};
    tRecordingResolver secondary{"secondary", calls};
};

TEST_F(tInterrupts, TheSecondaryRunsAtDeferredLevelOnlyAfterAClaim) {
    attach();
    struct tCase {
        std::int32_t primaryResult;
        std::vector<std::string> calls;
    };
    const tCase cases[] = {
        {1, {"primary 1 at interrupt", "secondary 1 at deferred"}},
        {0, {"primary 1 at interrupt"}},
        {2, {"primary 1 at interrupt", "secondary 1 at deferred"}},
    };
    for (const auto& c : cases) {
        calls.clear();
        primary.result = c.primaryResult;
        EXPECT_EQ(qxbench::raiseInterrupt(board.node()), c.primaryResult != 0);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(qxbench::executionLevel(), tExecutionLevel::kThread);
    }
}

TEST_F(tInterrupts, NothingRunsOnceUnregistered) {
    attach();
    std::int32_t status = -50003;  // unregistering acts whatever the status holds
    handle->unregisterInterrupt(&registration, &status);
    EXPECT_EQ(registration, 0u);
    EXPECT_FALSE(qxbench::raiseInterrupt(board.node()));
    EXPECT_TRUE(calls.empty());
    handle->unregisterInterrupt(&registration, nullptr);  // 0: nothing to do
    std::uint64_t stale = 12345;
    status = 0;
    handle->unregisterInterrupt(&stale, &status);
    EXPECT_EQ(status, -50150);
}

TEST_F(tInterrupts, RegistrationsAreRefusedForNullResolversAndASecondOne) {
    std::int32_t status = 0;
    EXPECT_EQ(handle->registerInterrupt(0x7FFFFFFF, 1, nullptr, &secondary, &status), 0u);
    EXPECT_EQ(status, -50004);
    status = 0;
    EXPECT_EQ(handle->registerInterrupt(0x7FFFFFFF, 1, &primary, nullptr, &status), 0u);
    EXPECT_EQ(status, -50004);
    attach();
    iDeviceHandle* other = board.node()->openHandle(nullptr);
    status = 0;
    EXPECT_EQ(other->registerInterrupt(0x7FFFFFFF, 1, &primary, &secondary, &status), 0u);
    EXPECT_EQ(status, -50150);
    status = 0;
    EXPECT_EQ(handle->registerInterrupt(0x7FFFFFFF, 1, &primary, &secondary, &status), 0u);
    EXPECT_EQ(status, -50150);
    board.node()->releaseHandle(other, nullptr);
    status = -50003;
    EXPECT_EQ(handle->registerInterrupt(0x7FFFFFFF, 1, &primary, &secondary, &status), 0u);
    EXPECT_EQ(status, -50003);
    EXPECT_TRUE(qxbench::raiseInterrupt(board.node()));  // the first registration stands
}

TEST_F(tInterrupts, AnInterruptRaisedFromACallbackIsDeliveredAfterTheCurrentOne) {
    attach();
    int raised = 0;
    secondary.action = [&] {
        if (raised++ == 0) {
            EXPECT_FALSE(qxbench::raiseInterrupt(board.node()));
        }
    };
    EXPECT_TRUE(qxbench::raiseInterrupt(board.node()));
    const std::vector<std::string> expected = {"primary 1 at interrupt", "secondary 1 at deferred",
                                               "primary 1 at interrupt", "secondary 1 at deferred"};
    EXPECT_EQ(calls, expected);
}

TEST_F(tInterrupts, APrimaryThatUnregistersStopsItsSecondary) {
    attach();
    primary.action = [&] { handle->unregisterInterrupt(&registration, nullptr); };
    EXPECT_TRUE(qxbench::raiseInterrupt(board.node()));
    EXPECT_EQ(calls, std::vector<std::string>{"primary 1 at interrupt"});
}

TEST_F(tInterrupts, ReleasingAHandleThatStillHoldsARegistrationUndoesItAndIsRecorded) {
    iDeviceHandle* other = board.node()->openHandle(nullptr);
    ASSERT_NE(other->registerInterrupt(0x7FFFFFFF, 1, &primary, &secondary, nullptr), 0u);
    board.node()->releaseHandle(other, nullptr);
    EXPECT_EQ(qxbench::takeFailures().size(), 1u);
    EXPECT_FALSE(qxbench::raiseInterrupt(board.node()));
    EXPECT_TRUE(calls.empty());
}

}  // namespace

namespace {

// The queue of interrupts that virtual boards asserted: each owner queues deliveries that note their
// name and answer whether they delivered.
class tInterruptQueue : public qxtest::tDubTest {
protected:
    void TearDown() override {
        for (const int& owner : owners) qxbench::cancelInterrupts(&owner);
        tDubTest::TearDown();
    }
    void queue(int owner, std::string name, bool delivers = true) {
        qxbench::queueInterrupt(&owners[owner], [this, name, delivers] {
            calls.push_back(name);
            return delivers;
        });
    }

    int owners[3] = {};
    std::vector<std::string> calls;
};

// Deliveries wait for the pump and run in the order queued; an owner's delivery waits once however
// often its line is asserted; one whose level fell meanwhile is not counted; what a delivery queues
// runs in the same pump, and a pump inside a delivery does nothing.
TEST_F(tInterruptQueue, ThePumpRunsEachWaitingDeliveryOnceInOrder) {
    queue(0, "a");
    queue(1, "b", false);
    queue(0, "a again");
    queue(2, "c");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 2u);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));

    calls.clear();
    qxbench::queueInterrupt(&owners[0], [this] {
        calls.push_back("first");
        EXPECT_EQ(qxbench::deliverPendingInterrupts(), 0u);
        queue(0, "queued by the first");
        return true;
    });
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 2u);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "queued by the first"}));
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 0u);
}

TEST_F(tInterruptQueue, CancellingDropsOnlyTheOwnersDelivery) {
    queue(0, "a");
    queue(1, "b");
    qxbench::cancelInterrupts(&owners[0]);
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 1u);
    EXPECT_EQ(calls, std::vector<std::string>{"b"});
}

// A line that each of its deliveries asserts again never ends: the pump records the storm and drops
// the queue.
TEST_F(tInterruptQueue, AStormIsRecordedAndTheQueueDropped) {
    std::function<bool()> again = [&] {
        qxbench::queueInterrupt(&owners[0], again);
        return true;
    };
    qxbench::queueInterrupt(&owners[0], again);
    queue(1, "behind the storm");
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), qxbench::kInterruptStorm);
    const auto failures = qxbench::takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("interrupt storm"), std::string::npos);
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 0u);
}

// The module's thread takes the waiting interrupts while it waits, as a processor would: in a yield,
// a spin, a time-base read, a timed wait, and before a wait without time-out blocks; not while it
// holds a spin lock or runs above thread level, and not in a test's own step of the clock.
TEST_F(tInterruptQueue, AWaitingThreadTakesTheInterruptsUnlessItHoldsASpinLock) {
    nQXWEP_tSpinLock* lock = nQXWEP100_createSpinLock();
    ASSERT_NE(lock, nullptr);
    const tTimerTimeWasterSpin spin;
    const tTimerTimebasePrecise timebase;
    nQXWEP_tSingleUseEvent event;
    struct tCase {
        const char* name;
        std::function<void()> wait;
        bool takes;
    };
    const tCase cases[] = {
        {"a yield", [] { tThreadUtility::yield(nullptr, nullptr); }, true},
        {"a spin", [&] { spin.sleep(1, kTimerTimeUnitMicroseconds, nullptr); }, true},
        {"a time-base read", [&] { timebase.getCounterValue(nullptr); }, true},
        {"a timed event wait",
         [&] {
             nQXWEP100_initializeSingleUseEvent(&event);
             nQXWEP100_waitForSingleUseEventTimeout(&event, 1, nullptr);
         },
         true},
        {"a spin under a spin lock",
         [&] {
             nQXWEP100_acquireSpinLockDPC(lock);
             spin.sleep(1, kTimerTimeUnitMicroseconds, nullptr);
             nQXWEP100_releaseSpinLockDPC(lock);
         },
         false},
        {"a spin at deferred level",
         [&] {
             qxbench::tExecutionLevelScope level(tExecutionLevel::kDeferred);
             spin.sleep(1, kTimerTimeUnitMicroseconds, nullptr);
         },
         false},
        {"the test's own step of the clock", [] { qxbench::advanceClock(1000000); }, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        queue(0, "taken");
        c.wait();
        EXPECT_EQ(calls.size(), c.takes ? 1u : 0u);
        qxbench::deliverPendingInterrupts();
    }
    nQXWEP100_destroySpinLock(lock);

    // A wait without time-out for what the waiting interrupt's handler releases ends at once.
    nQXWEP100_initializeSingleUseEvent(&event);
    qxbench::queueInterrupt(&owners[1], [&] {
        nQXWEP100_releaseSingleUseEvent(&event);
        return true;
    });
    EXPECT_EQ(nQXWEP100_waitForSingleUseEvent(&event), nQXWEP_kEventReleased);
}

}  // namespace
