// The EEPROM supervisor over the device's "tEEPROM" pool, whose strategy grants one holder at a
// time: two supervisors of one device, reservations that yield no facade, unreserve without a
// reservation, and every allocation of the life cycle failing once.
#include "source/qxkavr/eeprom/tEEPROMSupervisor.h"

#include "supervisors/eepromSupervisorFixture.h"

#include "support/tAllocationFaultWalk.h"
#include "support/tFrameworkSide.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"
#include "support/tSupervisorPools.h"

#include <optional>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tEEPROMSupervisor;
using tCalls = std::vector<std::string>;

struct tOtherPrimitive {};

class tEEPROMSupervisorTest : public tLeakCheckedTest {
protected:
    void SetUp() override {
        tLeakCheckedTest::SetUp();
        world_.emplace();
        pool_.emplace(&world_->eeprom);
        pools_.emplace();
        pools_->add("tEEPROM", 0, &*pool_);
        pools_->add("tEEPROM", 1, &otherClass_);
        pools_->add("tEEPROM", 2, &empty_);
    }
    void TearDown() override {
        pools_.reset();
        pool_.reset();
        world_.reset();
        tLeakCheckedTest::TearDown();
    }
    static nQXVEXOR100::tEEPROMSettings settingsOf(std::uint32_t number) {
        nQXVEXOR100::tEEPROMSettings settings;
        settings.eepromIdentifier = tSupervisorPools::identifier("tEEPROM", number);
        return settings;
    }
    void initializeAndLink(tEEPROMSupervisor& supervisor, nQXVEN100::iSupervisorOwner& owner, std::uint32_t number,
                           tStatus2& status) {
        nQXVEXOR100::tEEPROMSettings settings = settingsOf(number);
        supervisor.initialize(&settings, &owner, status);
        supervisor.link(map_, status);
    }
    tCalls calls() const { return pools_->manager.calls(); }

    std::optional<tEEPROMWorld> world_;
    std::optional<tEEPROMSupervisor::tPool> pool_;
    tOtherPrimitive other_;
    nQXVEXOR100::tEEPROMResourcePool<tOtherPrimitive*> otherClass_{&other_};
    tEEPROMSupervisor::tPool empty_{nullptr};
    std::optional<tSupervisorPools> pools_;
    tRecordingOwner first_;
    tRecordingOwner second_;
    tSupervisorMap map_;
};

// While the first supervisor holds the storage the second is refused and its commands find no
// facade; after the first one's unreserve the second gets it.
TEST_F(tEEPROMSupervisorTest, TwoSupervisorsOfOneDeviceTakeTheStorageInTurn) {
    tEEPROMSupervisor first;
    tEEPROMSupervisor second;
    tStatus2 status;
    initializeAndLink(first, first_, 0, status);
    initializeAndLink(second, second_, 0, status);
    first.reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(first.getState(), 3u);
    EXPECT_EQ(first.getPrimitive(), &world_->eeprom);

    tStatus2 refused;
    second.reserve(refused);
    expectReport(refused, -50103, "qxkavr/eeprom/tEEPROMAccessReservationStrategy", 41);
    EXPECT_EQ(second.getState(), 2u);
    EXPECT_EQ(second.getPrimitive(), nullptr);
    tStatus2 control;
    second.control(1, nullptr, nullptr, control);
    expectReport(control, -50004, "source/qxkavr/eeprom/tBaseEEPROMSupervisor", 143);

    first.unreserve(status);
    EXPECT_EQ(first.getState(), 2u);
    EXPECT_EQ(first.getPrimitive(), nullptr);
    second.reserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(second.getPrimitive(), &world_->eeprom);
    second.linkResources(status);
    second.control(1, nullptr, nullptr, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(second.getState(), 5u);
    second.control(4, nullptr, nullptr, status);
    second.unlinkResources(status);
    second.unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(calls(), (tCalls{"reserve tEEPROM/0 owner", "reserve tEEPROM/0 owner -> -50103",
                               "release tEEPROM/0 owner", "reserve tEEPROM/0 owner", "release tEEPROM/0 owner"}));
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
}

// An initialize entered with an error keeps the owner it had: the reserve after it is the owner's.
TEST_F(tEEPROMSupervisorTest, AnInitializeEnteredWithAnErrorKeepsTheOwner) {
    tEEPROMSupervisor supervisor;
    tStatus2 status;
    initializeAndLink(supervisor, first_, 0, status);
    nQXVEXOR100::tEEPROMSettings settings = settingsOf(0);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    supervisor.initialize(&settings, nullptr, failed);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
    supervisor.reserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    supervisor.unreserve(status);
    EXPECT_EQ(calls(), (tCalls{"reserve tEEPROM/0 owner", "release tEEPROM/0 owner"}));
}

// A reservation that yields no facade is given back at once; unreserve without a reservation
// calls no manager and lands on 2 all the same.
TEST_F(tEEPROMSupervisorTest, AReservationWithoutAFacadeKeepsNothing) {
    struct tCase {
        const char* what;
        std::uint32_t number;
        std::int32_t code;
        const char* file;
        std::uint32_t line;
        tCalls calls;
    };
    const std::vector<tCase> cases = {
        {"a pool of another class", 1, -89000, "", 0, {"reserve tEEPROM/1 owner", "release tEEPROM/1 owner"}},
        {"a pool without a facade",
         2,
         -1,
         "qxlowt/tSingularReserver",
         94,
         {"reserve tEEPROM/2 owner", "release tEEPROM/2 owner"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tEEPROMSupervisor supervisor;
        tStatus2 status;
        initializeAndLink(supervisor, first_, c.number, status);
        pools_->manager.clearCalls();
        supervisor.reserve(status);
        EXPECT_EQ(reportOf(status), (tReport{c.code, c.file, c.line}));
        EXPECT_EQ(supervisor.getState(), 2u);
        EXPECT_EQ(supervisor.getPrimitive(), nullptr);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
        pools_->manager.clearCalls();
        tStatus2 teardown;
        supervisor.unreserve(teardown);
        EXPECT_EQ(reportOf(teardown), kClean);
        EXPECT_EQ(calls(), tCalls{});
        EXPECT_EQ(supervisor.getState(), 2u);
    }
}

// Every allocation of initialize, reserve and commit fails once: the out-of-memory code, and the
// tear-down leaves the storage free and nothing live.
TEST_F(tEEPROMSupervisorTest, AFailedAllocationLeavesNoReservationAndNothingLive) {
    nQXVEXOR100::tEEPROMSettings settings = settingsOf(0);
    const std::int64_t live = qxbench::liveAllocations();
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        {
            tStatus2 status;
            tEEPROMSupervisor supervisor;
            supervisor.initialize(&settings, &first_, status);
            supervisor.link(map_, status);
            supervisor.reserve(status);
            supervisor.linkResources(status);
            supervisor.control(1, nullptr, nullptr, status);
            const bool struck = walk.struck();
            tStatus2 teardown;
            supervisor.control(4, nullptr, nullptr, teardown);
            supervisor.unlinkResources(teardown);
            supervisor.unreserve(teardown);
            supervisor.unlink(teardown);
            EXPECT_EQ(qxbench::resourceReservations(), 0u);
            EXPECT_EQ(pool_->getStrategy().getHeld(), 0u);
            if (!struck) {
                EXPECT_EQ(reportOf(status), kClean);
                break;
            }
            EXPECT_EQ(status.getCode(), -50352);
        }
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
}

// A release the manager refuses (the reservation is gone already) reaches the caller of unreserve,
// and the supervisor ends without a facade in state 2 all the same.
TEST_F(tEEPROMSupervisorTest, AReleaseTheManagerRefusesReachesUnreserve) {
    tEEPROMSupervisor supervisor;
    tStatus2 status;
    initializeAndLink(supervisor, first_, 0, status);
    supervisor.reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    pools_->manager.release(tSupervisorPools::identifier("tEEPROM", 0), &first_, status);
    ASSERT_EQ(reportOf(status), kClean);
    pools_->manager.clearCalls();

    supervisor.unreserve(status);
    EXPECT_EQ(status.getCode(), nQXVEN100::kNotReservationHolder);
    EXPECT_EQ(supervisor.getState(), 2u);
    EXPECT_EQ(supervisor.getPrimitive(), nullptr);
    EXPECT_EQ(calls(), tCalls{"release tEEPROM/0 owner -> " + std::to_string(nQXVEN100::kNotReservationHolder)});
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
}

}  // namespace
}  // namespace qxtest
