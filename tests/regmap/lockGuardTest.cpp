// The scope guards of the accessor's spin lock and of a map's group locks: taken on the caller's
// status, released at the end of the scope whatever the caller's status holds by then.
#include "regmap/tSampleMapFixture.h"

#include "qxkdx3/tAccessorLockGuard.h"
#include "qxkdx3/tGroupLockGuard.h"

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tAccessorLockGuard;
using nQXKDX3100::tDrevokKDX3BusAccessor;
using tSampleGroupGuard = nQXKDX3100::tGroupLockGuard<tSampleMap>;

using tLockGuards = tSampleMapTest;

// An error raised inside the scope must not keep the lock: the guard releases on its own status.
TEST_F(tLockGuards, TheAccessorLockIsReleasedEvenWhenTheScopeEndsInAnError) {
    tStatus2 status;
    {
        tAccessorLockGuard guard(accessor_, status);
        EXPECT_TRUE(guard.isHeld());
        EXPECT_EQ(spinLocksHeld(), 1u);
        makeFailed(status, -50150);
    }
    EXPECT_EQ(spinLocksHeld(), 0u);
    EXPECT_EQ(status.getCode(), -50150);
    tStatus2 again;
    EXPECT_TRUE(accessor_.lock(again));  // free: taking it again is no misuse
    accessor_.unlock(again);

    tStatus2 early;
    tAccessorLockGuard guard(accessor_, early);
    guard.release();
    EXPECT_FALSE(guard.isHeld());
    EXPECT_EQ(spinLocksHeld(), 0u);
    guard.release();  // once only
    EXPECT_EQ(early.getCode(), 0);
}

TEST_F(tLockGuards, AnIncomingErrorOrAnAccessorWithoutLockTakesNothing) {
    tStatus2 failed;
    makeFailed(failed);
    {
        tAccessorLockGuard guard(accessor_, failed);
        EXPECT_FALSE(guard.isHeld());
        EXPECT_EQ(spinLocksHeld(), 0u);
    }
    EXPECT_EQ(failed.getCode(), kIncomingError);

    qxbench::failNthAllocation(1);  // the accessor's lock holder
    tStatus2 built;
    tDrevokKDX3BusAccessor lockless(file_.base(), kWindow, 0x04, &built);
    qxbench::clearAllocationFaults();
    ASSERT_EQ(built.getCode(), -52000);
    tStatus2 status;
    {
        tAccessorLockGuard guard(lockless, status);
        EXPECT_FALSE(guard.isHeld());
    }
    EXPECT_EQ(status.getCode(), -52000);
    EXPECT_EQ(spinLocksHeld(), 0u);
}

TEST_F(tLockGuards, GroupLocksAreHeldForTheScopeAndReleasedWhateverItsStatus) {
    tSampleMap& m = build();
    nQXKDX3100::nRegisterMap::tArrayGroup* data = m.LaneData_t[0].getArrayGroup();  // group 1
    nQXKDX3100::nRegisterMap::tArrayGroup* lanes = m.Lane_t[0].getArrayGroup();     // group 2
    tSampleMap::tLockSet both;
    m.makeLockSet(&both, {1, 2}, nullptr);
    tSampleMap::tLockSet lanesOnly;
    m.makeLockSet(&lanesOnly, {2}, nullptr);

    tStatus2 given;
    for (tStatus2* status : {static_cast<tStatus2*>(nullptr), &given}) {
        SCOPED_TRACE(status == nullptr ? "null status" : "status");
        {
            tSampleGroupGuard guard(m, lanesOnly, status);
            EXPECT_TRUE(guard.isHeld());
            EXPECT_TRUE(lockIsFree(data));
            EXPECT_FALSE(lockIsFree(lanes));
            if (status != nullptr) makeFailed(*status, -50150);
        }
        EXPECT_TRUE(lockIsFree(lanes));
    }
    EXPECT_EQ(given.getCode(), -50150);

    tStatus2 failed;
    makeFailed(failed);
    {
        tSampleGroupGuard guard(m, both, &failed);
        EXPECT_FALSE(guard.isHeld());
        EXPECT_TRUE(lockIsFree(data));
        EXPECT_TRUE(lockIsFree(lanes));
    }
    EXPECT_EQ(failed.getCode(), kIncomingError);

    // A group that cannot be taken (here: held by this very thread): the map gives back what it took,
    // the guard holds nothing and releases nothing.
    tStatus2 status;
    tSampleGroupGuard outer(m, lanesOnly, &status);
    {
        tSampleGroupGuard inner(m, both, &status);
        EXPECT_FALSE(inner.isHeld());
        EXPECT_EQ(qxbench::takeFailures().size(), 1u);
        EXPECT_EQ(status.getCode(), -50152);
        EXPECT_TRUE(lockIsFree(data));
    }
    EXPECT_FALSE(lockIsFree(lanes));
    outer.release();
    EXPECT_TRUE(lockIsFree(lanes));
}

}  // namespace
}  // namespace qxtest
