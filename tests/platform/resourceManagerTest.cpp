// The resource library's manager: registration by identifier, reservation for an owner through the
// pool's strategy, release only by a holder, unregistration of a whole device, and every allocation
// failure on the way.
#include "support/tAllocationFaultWalk.h"
#include "support/tFrameworkSide.h"
#include "support/tLeakCheckedTest.h"

#include <qx/bench/resources.h>
#include <qx/ven/iLeafResourcePool.h>
#include <qx/ven/iResourceManager.h>
#include <qx/ven/tExclusiveReservationStrategy.h>
#include <qx/ven/tGUIDIdentifier.h>
#include <qx/ven/tGeneralIdentifier.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nQXHLOG100::tStatus2;
using nQXVEN100::tGeneralIdentifier;
using nQXVEN100::tGUIDIdentifier;

nQXVUX100::tGUID guid(std::uint8_t first) {
    std::uint8_t bytes[16] = {first, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    return nQXVUX100::tGUID(bytes);
}

// One holder at a time; logs the calls that reach it. A release can be made to fail.
class tTestPool : public nQXVEN100::iLeafResourcePool {
public:
    bool isPartiallyReserved(tStatus2&) const override { return strategy.getHeld() != 0; }
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, tStatus2& status) override {
        // Logged before the strategy decides, so a refused reservation appears in calls as well.
        calls.push_back("reserve");
        // Only the address is kept, for comparison. The identifier belongs to the caller and may
        // be a temporary that is gone after the call, so it must not be read through this pointer
        // later.
        lastIdentifier = identifier;
        return strategy.reserve(identifier, status);
    }
    void release(const nQXVEN100::iResourceIdentifier* identifier, tStatus2& status) override {
        calls.push_back("release");
        // The simulated failure returns before the strategy is asked, so the pool is still held
        // afterwards, as a real refusal would leave it.
        if (releaseFailure != 0) {
            tStatus2::_setCode(&status, releaseFailure, "test", "tTestPool", 0, nullptr);
            return;
        }
        strategy.release(identifier, status);
    }

    nQXVEN100::tExclusiveReservationStrategy strategy;
    std::vector<std::string> calls;
    const nQXVEN100::iResourceIdentifier* lastIdentifier = nullptr;
    std::int32_t releaseFailure = 0;
};

// Gives each test the manager, two devices, two owners and three pools, and checks afterwards that
// no registration is left.
class tResourceManagerTest : public qxtest::tLeakCheckedTest {
protected:
    void SetUp() override {
        tLeakCheckedTest::SetUp();
        manager = nQXVEN100::getResourceManager(status);
        ASSERT_NE(manager, nullptr);
    }
    void TearDown() override {
        // A fresh status, because the manager's calls return at once on one that holds an error,
        // and a test may have left the shared status failed.
        tStatus2 local;
        // A GUID identifier matches every registration of its device, so one call for each device
        // clears whatever a test registered. A test that uses a third device has to unregister it
        // itself.
        for (const auto& device : {deviceG, deviceH}) manager->unregisterResource(tGUIDIdentifier(device), local, 0);
        EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
        // Takes back a failure that a test set for getResourceManager; otherwise the SetUp of the
        // next test would get no manager.
        qxbench::failResourceManager(0);
        tLeakCheckedTest::TearDown();
    }

    tGeneralIdentifier id(const nQXVUX100::tGUID& device, const char* name, std::uint32_t number) {
        std::int32_t code = 0;
        tGeneralIdentifier identifier(device, name, number, code);
        // A failed construction is reported here, at its source, instead of as a puzzling lookup
        // failure later in the test.
        EXPECT_EQ(code, 0);
        return identifier;
    }

    // Shared by the calls that should succeed. A call that should fail gets a status of its own,
    // since an error left in this one would turn the following calls into no-ops.
    tStatus2 status;
    nQXVEN100::iResourceManager* manager = nullptr;
    const nQXVUX100::tGUID deviceG = guid(0xA0);
    const nQXVUX100::tGUID deviceH = guid(0xB0);
    qxtest::tRecordingOwner first, second;
    // Pools outlive the test body, so that TearDown unregisters them before they go.
    tTestPool poolA, poolB, poolC;
};

TEST_F(tResourceManagerTest, ReservesThroughThePoolAndReleasesOnlyForTheHolder) {
    tTestPool &dac0 = poolA, &dac1 = poolB, &other = poolC;
    manager->registerResource(id(deviceG, "AO_DAC", 0), &dac0, status);
    manager->registerResource(id(deviceG, "AO_DAC", 1), &dac1, status);
    // Same name and number as dac1 but on the other device, while dac0 differs from it by number
    // alone, so a lookup that ignored either part could reach the wrong pool.
    manager->registerResource(id(deviceH, "AO_DAC", 1), &other, status);
    ASSERT_TRUE(status.isSuccess());
    EXPECT_EQ(dac1.getRegistrationCount(), 1u);
    EXPECT_EQ(dac1.getManager(), &qxbench::libraryResourceManager());

    // Kept in a variable because its address is compared with the one the pool received.
    const tGeneralIdentifier wanted = id(deviceG, "AO_DAC", 1);
    EXPECT_EQ(manager->reserve(wanted, &first, status), &dac1);
    EXPECT_EQ(dac1.lastIdentifier, &wanted) << "the pool gets the identifier asked for";
    ASSERT_TRUE(status.isSuccess());

    tStatus2 refused;
    // The pool is asked again and its exclusive strategy refuses; the manager passes the code on
    // and returns null instead of the pool.
    EXPECT_EQ(manager->reserve(wanted, &second, refused), nullptr);
    EXPECT_EQ(refused.code, nQXVEN100::kResourceReserved);

    tStatus2 foreign;
    manager->release(wanted, &second, foreign);
    EXPECT_EQ(foreign.code, nQXVEN100::kNotReservationHolder);
    // The two entries are the granted and the refused reservation. The foreign release was stopped
    // by the manager, so the pool is still held.
    EXPECT_EQ(dac1.calls, (std::vector<std::string>{"reserve", "reserve"})) << "a foreign release reaches no pool";
    EXPECT_TRUE(dac1.isPartiallyReserved(status));

    manager->release(wanted, &first, status);
    EXPECT_TRUE(status.isSuccess());
    EXPECT_FALSE(dac1.isPartiallyReserved(status));
    tStatus2 twice;
    // The first release removed the reservation's record, so even the former holder is now treated
    // as a stranger.
    manager->release(wanted, &first, twice);
    EXPECT_EQ(twice.code, nQXVEN100::kNotReservationHolder) << "one release per reservation";
    EXPECT_TRUE(dac0.calls.empty());
    EXPECT_TRUE(other.calls.empty());
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
}

TEST_F(tResourceManagerTest, AReleaseThePoolRefusesKeepsTheReservation) {
    tTestPool& pool = poolA;
    const tGeneralIdentifier wanted = id(deviceG, "AOBank", 0);
    manager->registerResource(wanted, &pool, status);
    // A null owner is recorded like any other, and the release has to name the same null to match
    // it.
    manager->reserve(wanted, nullptr, status);
    pool.releaseFailure = -50150;
    tStatus2 failed;
    manager->release(wanted, nullptr, failed);
    EXPECT_EQ(failed.code, -50150);
    // The pool's code reaches the caller unchanged and the record stays, so the same holder can
    // try again once the pool agrees.
    EXPECT_EQ(qxbench::resourceReservations(), 1u);
    pool.releaseFailure = 0;
    manager->release(wanted, nullptr, status) /* no owner is an owner too */;
    EXPECT_TRUE(status.isSuccess());
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
}

TEST_F(tResourceManagerTest, RefusesAnIdentifierEqualToARegisteredOne) {
    tTestPool &pool = poolA, &duplicate = poolB;
    manager->registerResource(id(deviceG, "AITimingController", 0), &pool, status);
    struct tCase {
        const char* what;
        const nQXVEN100::iResourceIdentifier* identifier;
    };
    const tGeneralIdentifier same = id(deviceG, "AITimingController", 0);
    // A GUID identifier equals each general identifier of its device, so it collides with the
    // registered one although the two are of different kinds.
    const tGUIDIdentifier wholeDevice(deviceG);
    for (const tCase& c : {tCase{"the same identifier", &same}, tCase{"the whole device", &wholeDevice}}) {
        tStatus2 refused;
        manager->registerResource(*c.identifier, &duplicate, refused);
        EXPECT_EQ(refused.code, nQXVEN100::kIdentifierRegistered) << c.what;
    }
    // A refused registration must not count on the pool, or the pool would seem registered with
    // nothing to unregister.
    EXPECT_EQ(duplicate.getRegistrationCount(), 0u);
    EXPECT_EQ(manager->reserve(same, &first, status), &pool) << "the first registration stays";
    manager->release(same, &first, status);
    manager->registerResource(id(deviceG, "AITimingController", 1), &duplicate, status);
    EXPECT_TRUE(status.isSuccess()) << "another number is another resource";
}

TEST_F(tResourceManagerTest, UnregisteringADeviceRemovesAllItsRegistrationsAndNoOther) {
    tTestPool &a = poolA, &b = poolB, &c = poolC;
    manager->registerResource(id(deviceG, "AO_DAC", 0), &a, status);
    manager->registerResource(id(deviceG, "AOTiming", 0), &b, status);
    manager->registerResource(id(deviceH, "AO_DAC", 0), &c, status);
    // This identifier is a temporary, unlike the one used to register, so the manager has to find
    // the pool by equality and not by address.
    manager->reserve(id(deviceG, "AO_DAC", 0), &first, status);
    ASSERT_TRUE(status.isSuccess());

    // The reservation is still held here: unregistering does not wait for a release but drops the
    // record too.
    manager->unregisterResource(tGUIDIdentifier(deviceG), status, 0);
    EXPECT_TRUE(status.isSuccess());
    EXPECT_EQ(qxbench::resourceRegistrations(), 1u);
    EXPECT_EQ(a.getRegistrationCount() + b.getRegistrationCount(), 0u);
    EXPECT_EQ(qxbench::resourceReservations(), 0u) << "reservations of the device go with it";
    tStatus2 gone;
    EXPECT_EQ(manager->reserve(id(deviceG, "AO_DAC", 0), &first, gone), nullptr);
    // A missing registration has its own code, different from that of a resource someone else
    // holds.
    EXPECT_EQ(gone.code, nQXVEN100::kResourceNotRegistered);

    manager->unregisterResource(id(deviceH, "AO_DAC", 0), status, 0);
    EXPECT_EQ(qxbench::resourceRegistrations(), 0u) << "a general identifier removes its own registration";
}

TEST_F(tResourceManagerTest, EveryCallReturnsAtOnceOnAnError) {
    tTestPool& pool = poolA;
    const tGeneralIdentifier wanted = id(deviceG, "AO_DAC", 0);
    tStatus2 failed;
    // The preset -1 is a code the manager does not set in this test, so finding it unchanged at
    // the end shows that no call overwrote the first error.
    tStatus2::_setCode(&failed, -1, "test", "here", 1, nullptr);
    EXPECT_EQ(nQXVEN100::getResourceManager(failed), nullptr);
    manager->registerResource(wanted, &pool, failed);
    EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
    // Registered with a good status, so that the three calls below have something they could act
    // on. The pool's empty call list and the count of one show that they did not.
    manager->registerResource(wanted, &pool, status);
    EXPECT_EQ(manager->reserve(wanted, &first, failed), nullptr);
    manager->release(wanted, &first, failed);
    manager->unregisterResource(wanted, failed, 0);
    EXPECT_TRUE(pool.calls.empty());
    EXPECT_EQ(qxbench::resourceRegistrations(), 1u);
    EXPECT_EQ(failed.code, -1);

    tStatus2 nullPool;
    // A null pool is refused with its own code, through a fresh status and under an identifier not
    // yet in use.
    manager->registerResource(id(deviceG, "AO_DAC", 1), nullptr, nullPool);
    EXPECT_EQ(nullPool.code, -50004);
    // From here on asking for the manager fails until TearDown resets it. The pointer fetched in
    // SetUp stays usable, which TearDown relies on.
    qxbench::failResourceManager(-50352);
    tStatus2 noManager;
    EXPECT_EQ(nQXVEN100::getResourceManager(noManager), nullptr);
    EXPECT_EQ(noManager.code, -50352);
}

TEST_F(tResourceManagerTest, ARecordingManagerStandsInWhileItLives) {
    tTestPool& pool = poolA;
    const tGeneralIdentifier wanted = id(deviceG, "AIScanningFrontEnd", 0);
    {
        // Takes the place of the library's manager from its construction to the end of this block;
        // the check after the block shows the library's own one back.
        qxtest::tRecordingResourceManager recording;
        nQXVEN100::iResourceManager* now = nQXVEN100::getResourceManager(status);
        EXPECT_EQ(now, &recording);
        now->registerResource(wanted, &pool, status);
        now->reserve(wanted, &first, status);
        tStatus2 refused;
        // The first owner still holds the resource, so this request without an owner is refused,
        // and the refusal is recorded with its code.
        now->reserve(wanted, nullptr, refused);
        now->release(wanted, &first, status);
        now->unregisterResource(tGUIDIdentifier(deviceG), status, 0);
        // An entry gives the call, the name and number, whether an owner was passed, and the code
        // if the call failed. A GUID identifier has no name and is recorded as a device.
        EXPECT_EQ(recording.calls(), (std::vector<std::string>{
                                         "register AIScanningFrontEnd/0",
                                         "reserve AIScanningFrontEnd/0 owner",
                                         "reserve AIScanningFrontEnd/0 none -> -50103",
                                         "release AIScanningFrontEnd/0 owner",
                                         "unregister device",
                                     }));
    }
    EXPECT_EQ(nQXVEN100::getResourceManager(status), &qxbench::libraryResourceManager());
}

// Every allocation of a registration, a reservation, its release and the unregistration fails once:
// the call reports -50352 and leaves nothing half done.
TEST_F(tResourceManagerTest, AllocationFailuresLeaveNothingBehind) {
    tTestPool& pool = poolA;
    // Used only for the cleanup at the end of a turn, because local then holds the error and
    // unregisterResource would return at once.
    tStatus2 setup;
    const tGeneralIdentifier wanted = id(deviceG, "AO_DAC", 0);
    for (qxtest::tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        // The four calls share one status, so after the first failure the rest do nothing and the
        // state stays as the failure left it. If reserve is struck, for example, the registration
        // is still there for the cleanup below.
        tStatus2 local;
        manager->registerResource(wanted, &pool, local);
        manager->reserve(wanted, &first, local);
        manager->release(wanted, &first, local);
        manager->unregisterResource(wanted, local, 0);
        // A turn without a failed allocation means that each one on the way has had its turn, so
        // the walk ends here.
        if (!walk.struck()) {
            EXPECT_TRUE(local.isSuccess());
            break;
        }
        EXPECT_EQ(local.code, -50352);
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
        // The pool may have granted the reservation before the manager failed to record it; the
        // grant must then have been given back. This pool ignores the status it is passed, so the
        // error in local does not affect the answer.
        EXPECT_FALSE(pool.isPartiallyReserved(local)) << "no grant without its record";
        manager->unregisterResource(wanted, setup, 0);
        // Holds whether the registration itself failed or the cleanup removed it, so the next turn
        // starts with an unregistered pool.
        EXPECT_EQ(pool.getRegistrationCount(), 0u);
    }
}

}  // namespace
