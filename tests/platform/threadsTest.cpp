/*
 * Checks the kernel layer's named threads and its tick counter. A thread is described by a record
 * that creation fills in and join clears. The body and the test meet through a shared tBody, and
 * the body waits until its creator is joining, so that a join returning early would show.
 */
#include "tKernelTest.h"

#include <qx/wep/wepSync.h>
#include <qx/wep/wepThread.h>
#include <qx/wep/wepTime.h>

#include <atomic>
#include <string>

namespace {

using tThreads = qxtest::tKernelTest;

// What the thread notes about itself. The plain fields need no lock because the test reads them
// only after the join.
struct tBody {
    std::atomic<bool> ran{false};
    bool joinedWhileRunning = false;
    std::uint64_t identifier = 0;
    std::string name;
    static std::int32_t run(void* context) {
        auto* self = static_cast<tBody*>(context);
        self->identifier = nQXWEP100_getThreadID();
        self->name = qxbench::currentThreadName();
        // The body ends only once its creator is inside the join: the join must wait for it.
        self->joinedWhileRunning = qxtest::awaitJoiningThreads(1);
        self->ran = true;
        return 0;
    }
};

TEST_F(tThreads, NamedThreadRunsItsEntryAndJoinWaitsForIt) {
    const auto live = qxbench::liveAllocations();
    tBody body;
    // The record and the body live on this stack frame, so the thread must be joined before the
    // test returns.
    nQXWEP_tThreadRecord record{&tBody::run, &body, nullptr, 0};
    ASSERT_EQ(nQXWEP250_createNamedThread(&record, "qxvexork"), 0);
    EXPECT_NE(record.identifier, 0u);
    EXPECT_NE(record.identifier, nQXWEP100_getThreadID());
    // A running thread holds one allocation, which the join gives back.
    EXPECT_EQ(qxbench::liveAllocations(), live + 1);
    EXPECT_EQ(nQXWEP200_joinThread(&record), 0);
    EXPECT_TRUE(body.ran);
    EXPECT_TRUE(body.joinedWhileRunning);
    EXPECT_EQ(body.identifier, record.identifier);
    EXPECT_EQ(body.name, "qxvexork");
    // The join clears the thread pointer, so the record no longer names a finished thread.
    EXPECT_EQ(record.kernelThread, nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

TEST_F(tThreads, FailedCreationStartsNothingAndKeepsNothing) {
    tBody body;
    nQXWEP_tThreadRecord record{&tBody::run, &body, nullptr, 0};
    const std::uint64_t started = qxbench::startedThreads();
    // The first allocation inside the creation fails, so the record must keep its null thread and
    // identifier 0.
    qxbench::failNthAllocation(1);
    EXPECT_EQ(nQXWEP250_createNamedThread(&record, "qxvexork"), -51352);  // the kernel layer has no resources
    EXPECT_EQ(record.identifier, 0u);
    EXPECT_EQ(record.kernelThread, nullptr);
    EXPECT_EQ(qxbench::startedThreads(), started) << "no thread was started to run the body later";
    EXPECT_FALSE(body.ran);
}

TEST_F(tThreads, JoinOfARecordWithoutAThreadIsRecorded) {
    nQXWEP_tThreadRecord record{};
    // An empty record gives a negative result and one recorded failure instead of a wait.
    EXPECT_LT(nQXWEP200_joinThread(&record), 0);
    EXPECT_EQ(qxbench::takeFailures().size(), 1u);
}

TEST_F(tThreads, TicksCountMillisecondsOfTheHandClock) {
    EXPECT_EQ(nQXWEP100_getTimerInterval(), 10000u);  // 1 ms in 100 ns units
    EXPECT_EQ(nQXWEP110_getTimerCount(), 0u);
    // The clock advances in nanoseconds and ticks round down: 7999999 ns is still 7 ticks, and one
    // more makes 8 ms.
    qxbench::advanceClock(7999999);
    EXPECT_EQ(nQXWEP110_getTimerCount(), 7u);
    qxbench::advanceClock(1);
    EXPECT_EQ(nQXWEP110_getTimerCount(), 8u);
}

}  // namespace
