// Base fixture of the timing controller supervisor tests: a recording controller (with its FIFO) in a
// singular pool that a recording resource manager holds under the side's identifier, the settings
// naming it, a recording owner, a supervisor map with the scheduler action under the side's key, and
// the supervisor over them. The side's traits give what differs:
//     tSupervisor, tController, tFIFO, tPrimitive, tSettings   the types of the side
//     kDeviceByte, kResource, kSchedulerKey                     the identifier and the map key
//     clear(controller)                                         forgets the controller's recorded calls
#pragma once

#include "support/tAllocationFaultWalk.h"
#include "support/tFakeSchedulerActionSupervisor.h"
#include "support/tFrameworkSide.h"
#include "support/tLeakCheckedTest.h"
#include "support/tPatternBlock.h"
#include "support/tReport.h"

#include "source/qxkavr/pools/tSingularResourcePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace qxtest {

template <class tTraits> class tTimingSupervisorTest : public tLeakCheckedTest {
protected:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tSupervisor = typename tTraits::tSupervisor;

    static nQXVUX100::tGUID device() {
        std::uint8_t bytes[16] = {tTraits::kDeviceByte, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        return nQXVUX100::tGUID(bytes);
    }

    void SetUp() override {
        tLeakCheckedTest::SetUp();
        manager_.emplace();
        std::int32_t code = 0;
        identifier_.emplace(device(), tTraits::kResource, 0, code);
        settings_.emplace();
        settings_->params.identifier = *identifier_;
        tStatus2 status;
        manager_->registerResource(*identifier_, &pool_, status);
        ASSERT_EQ(status.getCode(), 0);
        manager_->clearCalls();
        map_.add(tTraits::kSchedulerKey, &scheduler_);
        controller_.fifo = &fifo_;
        supervisor_.emplace();
    }
    void TearDown() override {
        supervisor_.reset();
        tStatus2 status;
        manager_->unregisterResource(nQXVEN100::tGUIDIdentifier(device()), status, 0);
        manager_.reset();
        settings_.reset();
        identifier_.reset();
        tLeakCheckedTest::TearDown();
    }

    // Initialised, linked and reserved, resources linked (state 40), on a clean status.
    void reserved() {
        tStatus2 status;
        bringToLinkedResources(*supervisor_, &*settings_, &owner_, map_, status);
        ASSERT_EQ(status.getCode(), 0);
        tTraits::clear(controller_);
        manager_->clearCalls();
    }
    // From 40 up the ladder through the given actions.
    void up(std::initializer_list<std::uint32_t> actions) {
        for (std::uint32_t action : actions) {
            tStatus2 status;
            supervisor_->control(action, nullptr, nullptr, status);
            ASSERT_EQ(status.getCode(), 0) << action;
        }
        tTraits::clear(controller_);
    }
    // Fails each allocation of a fresh supervisor's reserve in turn, unreserve after it. Once no fault
    // strikes both go well; until then one of them reports, the pool is not held, the supervisor keeps
    // no controller and released(controller_) checks what the controller must have let go.
    template <class tReleased> void everyFailedReserveAllocationReleases(tReleased released) {
        for (tAllocationFaultWalk walk; walk.next();) {
            SCOPED_TRACE(walk.step());
            tSupervisor supervisor;
            tStatus2 status;
            qxbench::clearAllocationFaults();
            supervisor.initialize(&*settings_, &owner_, status);
            supervisor.link(map_, status);
            ASSERT_EQ(status.getCode(), 0);
            qxbench::failNthAllocation(walk.step());
            supervisor.reserve(status);
            tStatus2 down;
            supervisor.unreserve(down);
            if (!walk.struck()) {
                EXPECT_EQ(status.getCode(), 0);
                EXPECT_EQ(down.getCode(), 0);
                break;
            }
            EXPECT_TRUE(status.isFatal() || down.isFatal());
            EXPECT_FALSE(held());
            EXPECT_EQ(supervisor.getTimingControllerPrimitive(), nullptr);
            released(controller_);
        }
    }
    // The report of a settings change whose copy could not store its text: the first allocation of
    // the change fails.
    tReport reportOfASettingsCopyShortOfMemory() {
        tStatus2 status;
        qxbench::failNthAllocation(1);
        supervisor_->setSettings(&*settings_, status);
        qxbench::clearAllocationFaults();
        return reportOf(status);
    }
    // A supervisor built without its collaborators (never initialised: no owner, no settings, no
    // controller) refuses every operation that needs one: reserve for want of an owner, each control
    // action and command for want of a controller, with -50004. The ladder steps that need none (link
    // without a scheduler supervisor, the resource links, unreserve with nothing held, unlink) pass, as
    // the plain tracker refuses no transition. It takes no controller, writes no block and calls no
    // one. `commands` are the side's commands besides the six control actions; the reports come in the
    // order link, reserve, linkResources, unlinkResources, unreserve, unlink, then control with the
    // actions 1, 4100, 2, 3, 4101, 4 and the commands.
    std::vector<tReport> reportsOfAFreshSupervisor(std::initializer_list<std::uint32_t> commands) {
        tSupervisor& supervisor = *supervisor_;
        std::vector<tReport> reports;
        const auto run = [&](auto operation) {
            tStatus2 status;
            operation(status);
            reports.push_back(reportOf(status));
        };
        run([&](tStatus2& s) { supervisor.link(map_, s); });
        run([&](tStatus2& s) { supervisor.reserve(s); });
        run([&](tStatus2& s) { supervisor.linkResources(s); });
        run([&](tStatus2& s) { supervisor.unlinkResources(s); });
        run([&](tStatus2& s) { supervisor.unreserve(s); });
        run([&](tStatus2& s) { supervisor.unlink(s); });
        std::vector<std::uint32_t> codes = {1, 4100, 2, 3, 4101, 4};
        codes.insert(codes.end(), commands.begin(), commands.end());
        for (const std::uint32_t code : codes) {
            tPatternBlock in(16), out(16);
            run([&](tStatus2& s) { supervisor.control(code, &in, &out, s); });
            EXPECT_TRUE(out.untouched()) << code;
            EXPECT_EQ(in.reads, 0u) << code;
        }
        EXPECT_EQ(supervisor.getTimingControllerPrimitive(), nullptr);
        EXPECT_EQ(supervisor.getSchedulerAction(), nullptr);
        EXPECT_FALSE(held());
        EXPECT_TRUE(manager_->calls().empty());
        EXPECT_EQ(scheduler_.getterCalls, 0u);
        EXPECT_EQ(scheduler_.action.armedCount(), 0u);
        return reports;
    }
    // What reportsOfAFreshSupervisor expects with `commands` commands.
    static std::vector<tReport> freshSupervisorReports(std::size_t commands) {
        std::vector<tReport> reports = {kClean, {-50004, "qxlowt/tSingularReserver", 71}, kClean, kClean, kClean,
                                        kClean};
        reports.insert(reports.end(), 6 + commands, tReport{-50004, "qxlowt/tAutoController", 30});
        return reports;
    }
    std::uint32_t state() { return supervisor_->getTracker().peekState(); }
    bool held() {
        tStatus2 status;
        return pool_.isPartiallyReserved(status);
    }

    typename tTraits::tController controller_;
    typename tTraits::tFIFO fifo_;
    nQXVEXOR100::tSingularResourcePool<typename tTraits::tPrimitive*> pool_{&controller_};
    std::optional<tRecordingResourceManager> manager_;
    std::optional<nQXVEN100::tGeneralIdentifier> identifier_;
    std::optional<typename tTraits::tSettings> settings_;
    tRecordingOwner owner_;
    tSupervisorMap map_;
    tFakeSchedulerActionSupervisor scheduler_;
    std::optional<tSupervisor> supervisor_;
};

}  // namespace qxtest
