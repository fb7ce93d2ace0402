// The resource pool classes: the reservation rule of each class as one table, their casts, the
// shared counters, the masked line strategy behind the digital pools, and reservations racing on one
// pool.
#include "source/qxkavr/eeprom/tEEPROMAccessReservationStrategy.h"
#include "source/qxkavr/pools/tEEPROMResourcePool.h"
#include "source/qxkavr/pools/tGenericResourcePoolExtStrategy.h"
#include "source/qxkavr/pools/tInfiniteResourcePool.h"
#include "source/qxkavr/pools/tRefCountingResourcePoolWrapper.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"

#include "support/tAllocationFaultWalk.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include <qx/bench/resources.h>
#include <qx/dub/memory.h>
#include <qx/gyb/tGenericResourcePool.h>
#include <qx/gyb/tProgPowerupReservationStrategy.h>
#include <qx/gyb/tStaticDigitalMaskedReservationStrategy.h>
#include <qx/ven/iResourceManager.h>
#include <qx/ven/tGUIDIdentifier.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/wof/tDigSingularResourcePool.h>
#include <qx/wof/tPRAXMaskedIdentifier.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace {

using nQXHLOG100::tStatus2;
using nQXVEN100::iLeafResourcePool;
using nQXVEN100::tGeneralIdentifier;

// The resource the pools hand out. The tests compare only its address, so one object in the
// fixture serves every pool class.
struct tPrimitive {
    int value = 0;
};

using tSingular = nQXVEXOR100::tSingularResourcePool<tPrimitive*>;
using tDigSingular = nQXWOF120::tDigSingularResourcePool<tPrimitive*>;
using tEEPROMPool = nQXVEXOR100::tEEPROMResourcePool<tPrimitive*>;
using tInfinite = nQXVEXOR100::tInfiniteResourcePool<tPrimitive*>;
using tExclusiveGeneric = nQXGYB000::tGenericResourcePool<nQXVEN100::tExclusiveReservationStrategy, tPrimitive>;
using tPowerupGeneric = nQXGYB000::tGenericResourcePool<nQXGYB000::tProgPowerupReservationStrategy, tPrimitive>;
using tMaskedStrategy = nQXGYB000::tStaticDigitalMaskedReservationStrategy;
using tMasked = nQXVEXOR100::tGenericResourcePoolExtStrategy<tPrimitive, tMaskedStrategy>;
using tWrapper = nQXVEXOR100::tRefCountingResourcePoolWrapper<tPowerupGeneric, tPrimitive*>;

// Each call gives the same GUID, so identifiers built apart still name one device: the manager
// tests register under portIdentifier and unregister through a tGUIDIdentifier made from a second
// call.
nQXVUX100::tGUID device() {
    std::uint8_t bytes[16] = {0xC0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    return nQXVUX100::tGUID(bytes);
}

// Pools are built as the family builders build them: in memory of the platform allocator, freed by
// their deleting destructor.
struct tPoolDelete {
    // The delete goes through the interface pointer, so it relies on a virtual destructor there to
    // reach the destructor of the concrete pool.
    void operator()(iLeafResourcePool* pool) const { delete pool; }
};
using tPoolPointer = std::unique_ptr<iLeafResourcePool, tPoolDelete>;

// Allocation and construction are two steps because placement new only constructs. The arguments
// go on in the order given, so each caller must match its pool's constructor: the wrapper takes
// its own counter first, the generic pools take the primitive first. The caller owns the result.
template <class Pool, class... Args> Pool* makePool(Args&&... args) {
    void* memory = _memNewUsingCRT(sizeof(Pool), 4, nullptr);
    return ::new (memory) Pool(std::forward<Args>(args)...);
}

tGeneralIdentifier portIdentifier(std::uint32_t mask) {
    std::int32_t code = 0;
    tGeneralIdentifier identifier(device(), "KDX3ImmedDigPrim", 0, code);
    if (mask != 0) {
        tStatus2 status;
        nQXVEN100::attachSubIdentifier(identifier, nQXWOF100::tPRAXMaskedIdentifier(mask, 1), status);
        EXPECT_TRUE(status.isSuccess());
    }
    return identifier;
}

// Puts a code into a status before the call under test. The sign matters: a negative code such as
// -7 or -9 is an error, a positive one such as 5 only a warning, and the merge test relies on the
// difference.
void fail(tStatus2& status, std::int32_t code = -7) { tStatus2::_setCode(&status, code, "test", "here", 1, nullptr); }

// One pool of a class, with what the class's rule says it does.
struct tPoolCase {
    const char* name;
    // One signature for all classes: the test passes everything a pool could need, and each row
    // uses what its constructor takes and ignores the rest.
    std::function<iLeafResourcePool*(tPrimitive*, tSyncAtomicU32* shared, tSyncAtomicU32* wrapperCounter,
                                     tMaskedStrategy* strategy)>
        make;
    // The address itself is the key for the casts, and the test also compares it to tell one row
    // from another.
    void* const* ownClass;
    bool secondGranted;             // a second reservation while the first is held
    std::int32_t secondCode;        // and what it reports
    // Not the same as refusing a second reservation: the EEPROM pool refuses one with -50103 and
    // still answers false here.
    bool partialWhileHeld;          // isPartiallyReserved while reserved
    std::int32_t extraReleaseCode;  // a release with nothing held
    bool grantsOnError;             // reserve entered with an error status
    bool countsShared;              // counts in the driver's shared counter
    bool countsWrapper;             // counts in the wrapper's own counter
};

// The values after each lambda are positional and must keep the field order above. The singular
// row reads: second reservation refused, with -50103, partially reserved while held, -50150 for an
// extra release, no grant on an error, neither counter used.
const tPoolCase kPools[] = {
    {"singular",
     [](tPrimitive* p, tSyncAtomicU32*, tSyncAtomicU32*, tMaskedStrategy*) -> iLeafResourcePool* {
         return makePool<tSingular>(p);
     },
     &tSingular::___classID, false, -50103, true, -50150, false, false, false},
    {"digital singular",
     [](tPrimitive* p, tSyncAtomicU32*, tSyncAtomicU32*, tMaskedStrategy*) -> iLeafResourcePool* {
         return makePool<tDigSingular>(p);
     },
     &tDigSingular::___classID, false, -50103, true, -50150, false, false, false},
    {"EEPROM",
     [](tPrimitive* p, tSyncAtomicU32*, tSyncAtomicU32*, tMaskedStrategy*) -> iLeafResourcePool* {
         return makePool<tEEPROMPool>(p);
     },
     &tEEPROMPool::___classID, false, -50103, false, 0, false, false, false},
    {"infinite",
     [](tPrimitive* p, tSyncAtomicU32*, tSyncAtomicU32*, tMaskedStrategy*) -> iLeafResourcePool* {
         // The one row that grants on an error status. It reports nothing for an extra release
         // either, so unbalanced calls on this pool go unnoticed.
         return makePool<tInfinite>(p);
     },
     &tInfinite::___classID, true, 0, false, 0, true, false, false},
    {"generic exclusive",
     [](tPrimitive* p, tSyncAtomicU32* shared, tSyncAtomicU32*, tMaskedStrategy*) -> iLeafResourcePool* {
         return makePool<tExclusiveGeneric>(p, shared);
     },
     &tExclusiveGeneric::___classID, false, -50103, true, -50150, false, true, false},
    {"generic power-up",
     [](tPrimitive* p, tSyncAtomicU32* shared, tSyncAtomicU32*, tMaskedStrategy*) -> iLeafResourcePool* {
         // A second reservation is granted, yet a release with nothing held is -50150: the pool
         // keeps count of its holders, and each grant needs its own release.
         return makePool<tPowerupGeneric>(p, shared);
     },
     &tPowerupGeneric::___classID, true, 0, false, -50150, false, true, false},
    {"masked lines",
     [](tPrimitive* p, tSyncAtomicU32* shared, tSyncAtomicU32*, tMaskedStrategy* s) -> iLeafResourcePool* {
         return makePool<tMasked>(p, s, shared);
     },
     &tMasked::___classID, false, -50103, true, -50150, false, true, false},
    {"wrapped power-up",
     [](tPrimitive* p, tSyncAtomicU32* shared, tSyncAtomicU32* own, tMaskedStrategy*) -> iLeafResourcePool* {
         return makePool<tWrapper>(own, p, shared);
     },
     &tWrapper::___classID, true, 0, false, -50150, false, true, true},
};

class tResourcePoolsTest : public qxtest::tLeakCheckedTest {
protected:
    // Must stay declared before strategy: members are built in declaration order, and the
    // strategy's constructor writes its report into this status.
    tStatus2 setupStatus;
    tMaskedStrategy strategy{device(), 0, 32, 1, 0, 0, setupStatus};
    tPrimitive primitive;
    tSyncAtomicU32 shared, wrapperCounter;
};

// Takes a new pool of each row through one fixed sequence: reserve, reserve again, release,
// reserve anew, release once too often, reserve on an error, then the casts. Each stage starts
// from a free pool, so a reservation left over in one would falsify the next.
TEST_F(tResourcePoolsTest, EachClassFollowsItsReservationRule) {
    // Lines 0 and 1 first, then line 1 again: the masked pool's second reservation meets the first.
    const tGeneralIdentifier first = portIdentifier(0x3), second = portIdentifier(0x2);
    for (const tPoolCase& c : kPools) {
        SCOPED_TRACE(c.name);
        shared.store(0);
        wrapperCounter.store(0);
        tPoolPointer pool(c.make(&primitive, &shared, &wrapperCounter, &strategy));
        // n is the number of reservations held at that moment. A counter the class does not use
        // must stay at 0, so a pool that counts in the wrong place fails as well.
        const auto counts = [&](std::uint32_t n) {
            EXPECT_EQ(shared.load(), c.countsShared ? n : 0u);
            EXPECT_EQ(wrapperCounter.load(), c.countsWrapper ? n : 0u);
        };
        tStatus2 status;
        EXPECT_FALSE(pool->isPartiallyReserved(status));
        ASSERT_TRUE(pool->reserve(&first, status));
        EXPECT_TRUE(status.isSuccess());
        EXPECT_EQ(pool->isPartiallyReserved(status), c.partialWhileHeld);
        counts(1);

        // The expected refusal gets a status of its own. Left in the shared one, its error would
        // make the later reserve calls fail for most classes.
        tStatus2 again;
        EXPECT_EQ(pool->reserve(&second, again), c.secondGranted);
        EXPECT_EQ(again.code, c.secondCode);
        counts(c.secondGranted ? 2 : 1);
        if (c.secondGranted) pool->release(&second, status);
        pool->release(&first, status);
        EXPECT_TRUE(status.isSuccess());
        EXPECT_FALSE(pool->isPartiallyReserved(status));
        counts(0);

        EXPECT_TRUE(pool->reserve(&second, status)) << "granted again after the release";
        pool->release(&second, status);
        tStatus2 extra;
        pool->release(&second, extra);
        EXPECT_EQ(extra.code, c.extraReleaseCode) << "release with nothing held";
        counts(0);

        tStatus2 failed;
        fail(failed);
        // The incoming -7 must survive whether or not the pool grants. The infinite pool does
        // grant here, and needs no release afterwards because it holds and counts nothing.
        EXPECT_EQ(pool->reserve(&first, failed), c.grantsOnError);
        EXPECT_EQ(failed.code, -7);
        EXPECT_FALSE(pool->isPartiallyReserved(status));
        counts(0);

        EXPECT_EQ(pool->___TEXHUNDynamicCast(c.ownClass), pool.get());
        EXPECT_EQ(static_cast<const iLeafResourcePool*>(pool.get())->___TEXHUNDynamicCast(c.ownClass), pool.get());
        EXPECT_EQ(pool->___TEXHUNDynamicCast(&iLeafResourcePool::___classID), pool.get());
        for (const tPoolCase& other : kPools) {
            // The exemption works one way only: the wrapper also answers to the power-up class it
            // wraps, while a plain power-up pool must still return null for the wrapper's class.
            const bool wrapped =
                c.ownClass == &tWrapper::___classID && other.ownClass == &tPowerupGeneric::___classID;
            if (other.ownClass != c.ownClass && !wrapped) {
                EXPECT_EQ(pool->___TEXHUNDynamicCast(other.ownClass), nullptr) << other.name;
            }
        }
    }
}

// One reservation has to show in three places: the shared counter, the wrapper's own counter and
// the strategy's held count. A null identifier is enough, since the power-up rule is exercised
// here without any lines.
TEST_F(tResourcePoolsTest, TheWrapperIsAlsoTheWrappedPool) {
    tWrapper wrapper(&wrapperCounter, &primitive, &shared);
    EXPECT_EQ(wrapper.___TEXHUNDynamicCast(&tPowerupGeneric::___classID), &wrapper);
    EXPECT_EQ(wrapper.___TEXHUNDynamicCast(&tWrapper::___classID), &wrapper);
    EXPECT_EQ(wrapper.getResource(), &primitive);
    tStatus2 status;
    ASSERT_TRUE(wrapper.reserve(nullptr, status));
    EXPECT_EQ(shared.load(), 1u) << "the wrapped pool counts in its shared counter";
    EXPECT_EQ(wrapperCounter.load(), 1u);
    EXPECT_EQ(wrapper.getStrategy().getHeld(), 1u);
    wrapper.release(nullptr, status);
    EXPECT_EQ(shared.load() + wrapperCounter.load(), 0u);
}

// A release that fails leaves the counters as they were and passes the error on by the merge rule.
TEST_F(tResourcePoolsTest, AFailedReleaseKeepsTheCountersAndMergesItsError) {
    tMasked masked(&primitive, &strategy, &shared);
    tWrapper wrapper(&wrapperCounter, &primitive, &shared);
    struct tCase {
        const char* what;
        iLeafResourcePool* pool;
        std::int32_t before;
        std::int32_t after;
    };
    const tGeneralIdentifier lines = portIdentifier(0x10);
    // The merge rule in numbers: a clean status or the warning 5 is replaced by the release's
    // -50150, while an error already present, -9, stays.
    for (const tCase& c : {tCase{"masked, clean", &masked, 0, -50150}, tCase{"masked, warning", &masked, 5, -50150},
                           tCase{"masked, error", &masked, -9, -9}, tCase{"wrapper, warning", &wrapper, 5, -50150},
                           tCase{"wrapper, error", &wrapper, -9, -9}}) {
        SCOPED_TRACE(c.what);
        tStatus2 status;
        if (c.before != 0) fail(status, c.before);
        c.pool->release(&lines, status);
        EXPECT_EQ(status.code, c.after);
        EXPECT_EQ(shared.load() + wrapperCounter.load(), 0u);
    }
    tStatus2 status;
    // Without a strategy the pool refuses reserve and release with the same report and leaves the
    // counter alone. The release gets a new status, because the first one already carries -50004
    // and would hide whether release reports anything itself.
    tMasked noStrategy(&primitive, nullptr, &shared);
    EXPECT_FALSE(noStrategy.reserve(&lines, status));
    EXPECT_EQ(qxtest::reportOf(status),
              (qxtest::tReport{-50004, "qxkavr/pools/tGenericResourcePoolExtStrategy", 48}));
    EXPECT_FALSE(noStrategy.isPartiallyReserved(status));
    tStatus2 release;
    noStrategy.release(&lines, release);
    EXPECT_EQ(qxtest::reportOf(release),
              (qxtest::tReport{-50004, "qxkavr/pools/tGenericResourcePoolExtStrategy", 48}));
    EXPECT_EQ(shared.load(), 0u);
}

// Whether a pool is held does not depend on its resource pointer, so a successful reserve does not
// promise a resource: the caller can still get null from getResource.
TEST_F(tResourcePoolsTest, APoolOverAMissingPrimitiveIsReservableAndHoldsNull) {
    tSingular pool(nullptr);
    tStatus2 status;
    EXPECT_TRUE(pool.reserve(nullptr, status));
    EXPECT_EQ(pool.getResource(), nullptr);
    pool.release(nullptr, status);
    EXPECT_TRUE(status.isSuccess());
}

// Sequences of masked (m) and whole-port (w) reservations and releases on one strategy, with what each
// step reports and the three held-line words after it.
TEST_F(tResourcePoolsTest, TheMaskedStrategyGrantsDisjointLinesAndThePortWhole) {
    struct tStep {
        bool reserve;
        std::uint32_t mask;  // 0: the whole port (no masked sub-identifier)
        std::int32_t code;
        // Expected after the step, also when the step is refused. The word has 64 bits although a
        // mask has 32, because holding the whole port sets every bit.
        std::uint64_t lines;
        // Counts masked reservations only; a whole-port reservation shows in the next word
        // instead.
        std::uint32_t holders;
        std::uint32_t whole;
    };
    struct tCase {
        const char* what;
        std::vector<tStep> steps;
    };
    const std::uint64_t all = ~std::uint64_t{0};
    const tCase cases[] = {
        {"disjoint masks",
         {{true, 0x3, 0, 0x3, 1, 0},
          {true, 0xC, 0, 0xF, 2, 0},
          {false, 0x3, 0, 0xC, 1, 0},
          {false, 0xC, 0, 0, 0, 0}}},
        {"a mask meeting held lines",
         {{true, 0x3, 0, 0x3, 1, 0}, {true, 0x6, -50103, 0x3, 1, 0}, {false, 0x3, 0, 0, 0, 0}}},
        {"the whole port over held lines",
         {{true, 0x80000000, 0, 0x80000000, 1, 0},
          {true, 0, -50103, 0x80000000, 1, 0},
          {false, 0x80000000, 0, 0, 0, 0}}},
        {"lines of a held port",
         {{true, 0, 0, all, 0, 1},
          {true, 0x1, -50103, all, 0, 1},
          {false, 0x1, -50150, all, 0, 1},
          {false, 0, 0, 0, 0, 0}}},
        {"lines never held",
         {{true, 0x1, 0, 0x1, 1, 0},
          {false, 0x3, -50150, 0x1, 1, 0},
          {false, 0, -50150, 0x1, 1, 0},
          {false, 0x1, 0, 0, 0, 0}}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tStatus2 construction;
        // A new strategy for each case, so that no lines carry over from one sequence to the next.
        tMaskedStrategy fresh(device(), 1, 8, 2, 1, 0, construction);
        EXPECT_EQ(fresh.getValue(1), 8u);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const tStep& s = c.steps[i];
            SCOPED_TRACE(i);
            const tGeneralIdentifier identifier = portIdentifier(s.mask);
            tStatus2 status;
            if (s.reserve) EXPECT_EQ(fresh.reserve(&identifier, status), s.code == 0);
            else fresh.release(&identifier, status);
            EXPECT_EQ(status.code, s.code);
            EXPECT_EQ(fresh.getLinesHeld(), s.lines);
            EXPECT_EQ(fresh.getMaskedHolders(), s.holders);
            EXPECT_EQ(fresh.getWholeHeld(), s.whole);
        }
    }
}

TEST_F(tResourcePoolsTest, TheEEPROMStrategyRefusesTheSecondAtItsLineAndReleasesWithoutChecks) {
    nQXVEXOR100::tEEPROMAccessReservationStrategy eeprom;
    tStatus2 status, second, failed;
    EXPECT_TRUE(eeprom.reserve(nullptr, status));
    EXPECT_FALSE(eeprom.reserve(nullptr, second));
    EXPECT_EQ(qxtest::reportOf(second),
              (qxtest::tReport{-50103, "qxkavr/eeprom/tEEPROMAccessReservationStrategy", 41}));
    eeprom.release(nullptr, status);
    // The second release finds nothing held. The count must stay at 0 rather than wrap below it,
    // or the strategy would look reserved from then on.
    eeprom.release(nullptr, status);
    EXPECT_EQ(eeprom.getHeld(), 0u);
    fail(failed);
    EXPECT_FALSE(eeprom.reserve(nullptr, failed));
    EXPECT_EQ(eeprom.getHeld(), 0u) << "an error status leaves it free";
    EXPECT_TRUE(status.isSuccess());
}

// Two threads reserve one pool at the same moment, many times over: exactly one wins each round.
TEST_F(tResourcePoolsTest, OfTwoThreadsReservingOnePoolOneWins) {
    tSingular singular(&primitive);
    tEEPROMPool eeprom(&primitive);
    for (iLeafResourcePool* pool :
         {static_cast<iLeafResourcePool*>(&singular), static_cast<iLeafResourcePool*>(&eeprom)}) {
        for (int round = 0; round < 50; ++round) {
            std::atomic<int> ready{0};
            std::atomic<int> winners{0};
            // Each thread announces itself and spins until both have arrived, which brings the two
            // reserve calls as close together as possible. The lambda captures the round's atomics
            // by reference, so both threads must be joined before the round ends.
            const auto contend = [&] {
                ready.fetch_add(1);
                while (ready.load() < 2) std::this_thread::yield();
                tStatus2 status;
                if (pool->reserve(nullptr, status)) winners.fetch_add(1);
                else EXPECT_EQ(status.code, -50103);
            };
            std::thread a(contend), b(contend);
            a.join();
            b.join();
            ASSERT_EQ(winners.load(), 1) << "round " << round;
            tStatus2 status;
            // Frees the pool for the next round; otherwise both threads would be refused with
            // -50103 and no one would win.
            pool->release(nullptr, status);
        }
    }
}

// Through the manager: the masked lines a reserver attaches beneath the port's identifier reach the
// strategy, with no owner, and each release gives back its own lines.
TEST_F(tResourcePoolsTest, TheManagerHandsTheAttachedLinesToTheStrategy) {
    tMasked masked(&primitive, &strategy, &shared);
    tStatus2 status;
    nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(status);
    // Registered under the port without a mask, so the later reservations find this pool by the
    // port whatever lines they attach.
    manager->registerResource(portIdentifier(0), &masked, status);
    EXPECT_EQ(manager->reserve(portIdentifier(0x3), nullptr, status), &masked);
    tStatus2 meets;
    EXPECT_EQ(manager->reserve(portIdentifier(0x2), nullptr, meets), nullptr);
    EXPECT_EQ(meets.code, -50103);
    // 0x4 shares no line with the held 0x3, so the strategy now holds 0x7; releasing 0x3 next
    // leaves exactly 0x4.
    EXPECT_EQ(manager->reserve(portIdentifier(0x4), nullptr, status), &masked);
    manager->release(portIdentifier(0x3), nullptr, status);
    EXPECT_EQ(strategy.getLinesHeld(), 0x4u);
    manager->release(portIdentifier(0x4), nullptr, status);
    EXPECT_TRUE(status.isSuccess());
    EXPECT_EQ(shared.load(), 0u);
    EXPECT_FALSE(masked.isPartiallyReserved(status));
    // The manager hands out the pool's address, and the pool is a local of this test, so the
    // registration has to go before the test returns.
    manager->unregisterResource(nQXVEN100::tGUIDIdentifier(device()), status, 0);
    EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
}

// Every allocation of attaching the lines, registering the pool and reserving through the manager
// fails once: -50352, nothing reserved, nothing left live.
TEST_F(tResourcePoolsTest, AllocationFailuresOnTheMaskedRoadLeaveNothing) {
    tMasked masked(&primitive, &strategy, &shared);
    for (qxtest::tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        {
            std::int32_t code = 0;
            tGeneralIdentifier identifier(device(), "KDX3ImmedDigPrim", 0, code);
            // The constructor reports through a plain code, not through the status. A failure
            // there is carried over by hand so that the calls below start from the error.
            if (code < 0) fail(status, code);
            nQXVEN100::attachSubIdentifier(identifier, nQXWOF100::tPRAXMaskedIdentifier(0x5, 1), status);
            nQXVEN100::iResourceManager* manager = nQXVEN100::getResourceManager(status);
            if (manager != nullptr) {
                manager->registerResource(identifier, &masked, status);
                manager->reserve(identifier, nullptr, status);
                manager->release(identifier, nullptr, status);
            }
        }
        // Read before the cleanup calls the manager again, so the answer concerns only the steps
        // above. A pass in which no allocation failed means the walk has covered them all, and the
        // loop ends there.
        const bool struck = walk.struck();
        // The cleanup needs a clean status, since the other one may hold the failure still to be
        // checked. Unregistering on each pass lets the next one register the same pool again.
        tStatus2 cleanup;
        nQXVEN100::getResourceManager(cleanup)->unregisterResource(nQXVEN100::tGUIDIdentifier(device()), cleanup, 0);
        EXPECT_EQ(strategy.getLinesHeld(), 0u);
        EXPECT_EQ(shared.load(), 0u);
        if (!struck) {
            EXPECT_TRUE(status.isSuccess());
            break;
        }
        EXPECT_EQ(status.code, -50352);
    }
}

// The masked pool is partially reserved while its strategy holds anything: lines left by a release of
// part of a reservation (which takes the holder count to 0) still count, and a mask of no lines is
// granted and counted but holds nothing.
TEST_F(tResourcePoolsTest, TheMaskedPoolIsPartiallyReservedWhileAnyLineIsHeld) {
    tMasked masked(&primitive, &strategy, nullptr);
    const tGeneralIdentifier both = portIdentifier(0x3), low = portIdentifier(0x1), high = portIdentifier(0x2);
    tStatus2 status;
    ASSERT_TRUE(masked.reserve(&both, status));
    masked.release(&low, status);
    ASSERT_TRUE(status.isSuccess());
    ASSERT_EQ(strategy.getMaskedHolders(), 0u);
    EXPECT_TRUE(masked.isPartiallyReserved(status)) << "line 1 is still held";
    masked.release(&high, status);
    EXPECT_FALSE(masked.isPartiallyReserved(status));

    tMasked counted(&primitive, &strategy, &shared);
    tGeneralIdentifier none = portIdentifier(0);
    // Attached by hand because portIdentifier(0) alone means the whole port. An explicit empty
    // mask must not be taken for that: it raises the shared counter to 1 but may leave none of the
    // strategy's words set.
    nQXVEN100::attachSubIdentifier(none, nQXWOF100::tPRAXMaskedIdentifier(0, 1), status);
    EXPECT_TRUE(counted.reserve(&none, status));
    EXPECT_EQ(shared.load(), 1u);
    EXPECT_FALSE(counted.isPartiallyReserved(status));
    counted.release(&none, status);
    EXPECT_TRUE(status.isSuccess());
    EXPECT_EQ(shared.load(), 0u);
}

// Each of the strategy's three held-line words alone makes the pool partially reserved.
TEST_F(tResourcePoolsTest, EachHeldLineWordOfTheStrategyMakesThePoolPartiallyReserved) {
    // A strategy whose words can be set one by one, in combinations that are awkward to reach
    // through real reservations. The pool finds the three getters by name through its template
    // argument, so they must keep these names.
    struct tHeldWords : nQXVEN100::iReservationStrategy {
        bool reserve(const nQXVEN100::iResourceIdentifier*, tStatus2&) override { return true; }
        void release(const nQXVEN100::iResourceIdentifier*, tStatus2&) override {}
        std::uint64_t getLinesHeld() const { return lines; }
        std::uint32_t getMaskedHolders() const { return holders; }
        std::uint32_t getWholeHeld() const { return whole; }
        std::uint64_t lines = 0;
        std::uint32_t holders = 0;
        std::uint32_t whole = 0;
    };
    struct tCase {
        std::uint64_t lines;
        std::uint32_t holders;
        std::uint32_t whole;
        bool partial;
    };
    // 0x100000000 sets only bit 32, so a pool that narrowed the line word to 32 bits would see 0
    // and wrongly answer false.
    for (const tCase& c :
         {tCase{0, 0, 0, false}, tCase{0x100000000, 0, 0, true}, tCase{0, 2, 0, true}, tCase{0, 0, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.lines << " " << c.holders << " " << c.whole);
        tHeldWords words;
        words.lines = c.lines;
        words.holders = c.holders;
        words.whole = c.whole;
        nQXVEXOR100::tGenericResourcePoolExtStrategy<tPrimitive, tHeldWords> pool(&primitive, &words, nullptr);
        tStatus2 status;
        EXPECT_EQ(pool.isPartiallyReserved(status), c.partial);
    }
}

}  // namespace
