// The two line locks of a digital primitive when only the first could be opened: the pair is never
// taken, and the first lock is given back, so that writes still go through.
#include "source/qxkavp/kdx3/dio/tDigLineLockPair.h"

#include "support/tLeakCheckedTest.h"

#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

namespace qxtest {
namespace {

using nQXVEXOP100::tDigLineLockPair;

class tDigLineLockPairTest : public tLeakCheckedTest {};

TEST_F(tDigLineLockPairTest, WithoutTheReadLockTheWriteLockIsGivenBack) {
    tDigLineLockPair locks;
    nQXHLOG100::tStatus2 status;
    qxbench::failNthAllocation(2);
    locks.open(status);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(status.getCode(), -50352);
    EXPECT_FALSE(locks.acquireBoth());
    EXPECT_FALSE(locks.acquireReads());
    // Held still, the write lock would be taken twice by this thread: a recorded failure.
    ASSERT_TRUE(locks.acquireWrites());
    locks.releaseWrites();
    EXPECT_FALSE(locks.acquireBoth());
}

}  // namespace
}  // namespace qxtest
