// The programmable-I/O change-detection supervisor's unlink resources under an incoming error: it
// does nothing, so the state, the primitive's links and the scheduler action all stay.
#include "source/qxkavr/kdx3/dio/tKDX3ProgIOChangeDetectionSupervisor.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"

#include "support/tFakeReadableSupervisor.h"
#include "support/tFakeSchedulerActionSupervisor.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"
#include "support/tSupervisorPools.h"

#include <optional>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tKDX3ProgIOChangeDetectionSupervisor;

// Keys in the supervisor map. The settings must name the same values for link to find the two
// fakes.
constexpr std::uint32_t kScheduler = 7, kReadable = 3;

// Exists for its address: the test compares pointers and does not need a sample read.
class tSource : public nQXWOF100::iDigReadablePrim {
public:
    void readSample(std::uint32_t, void*, std::uint32_t, std::uint32_t, std::uint32_t*, tStatus2&) override {}
};

// A change-detection primitive that only keeps its sample source; every operation does nothing on
// an error status.
class tKeepingChangeDetection : public nQXVEXOP100::tKDX3ChangeDetectionPrimitive {
public:
    std::uint32_t read(std::uint32_t, std::uint32_t, void*, const void*, nQXBOFT100::iTimeStampSink*,
                       tStatus2&) override {
        return 0;
    }
    std::uint32_t readSecond(std::uint32_t, std::uint32_t, void*, const void*, nQXBOFT100::iTimeStampSink*,
                             tStatus2&) override {
        return 0;
    }
    void commit(tStatus2&) override {}
    void start(tStatus2&) override {}
    void stop(tStatus2&) override {}
    void uncommit(tStatus2&) override {}
    bool checkMissedChanges(tStatus2&) override { return false; }
    void cancel(tStatus2&) override {}
    void setSampleSource(nQXVEXOP100::iChangeSampleSource* s, tStatus2& status) override {
        // The status guard matters to the test: a source cleared under an error is ignored here,
        // so the check on source goes together with those on the state, the link and the action.
        if (status.isNotFatal()) source = s;
    }

    nQXVEXOP100::iChangeSampleSource* source = nullptr;
};

// Provides everything the supervisor needs for its full way up: a pool holding one primitive, and
// a map with a scheduler and a readable supervisor.
class tProgIOUnlinkResourcesTest : public tLeakCheckedTest {
protected:
    void SetUp() override {
        tLeakCheckedTest::SetUp();
        pools_.emplace();
        pools_->add("ChangeDetectionPrim", 0, &pool_);
        map_.add(kScheduler, &scheduler_);
        map_.add(kReadable, &readable_);
    }
    void TearDown() override {
        // The pools are held in an optional so that they can be destroyed here, before the base
        // class finishes its own tear-down.
        pools_.reset();
        tLeakCheckedTest::TearDown();
    }
    // Reads the state with a status of its own, so that the failed status under test is neither
    // used nor changed.
    std::int32_t stateOf(tKDX3ProgIOChangeDetectionSupervisor& supervisor) {
        tStatus2 status;
        return static_cast<std::int32_t>(supervisor.getTracker().getState(status));
    }

    using tPool = nQXVEXOR100::tSingularResourcePool<nQXVEXOP100::tKDX3ChangeDetectionPrimitive*>;
    // Declaration order matters from here on: members are built in this order, and pool_, owner_
    // and readable_ each take the address of one declared before them.
    tKeepingChangeDetection primitive_;
    tPool pool_{&primitive_};
    std::optional<tSupervisorPools> pools_;
    tCheckingSink sink_;
    tRecordingOwner owner_{&sink_};
    tSupervisorMap map_;
    tFakeSchedulerActionSupervisor scheduler_;
    tSource source_;
    tFakeReadableSupervisor readable_{&source_};
};

TEST_F(tProgIOUnlinkResourcesTest, AnIncomingErrorLeavesTheLinkedResourcesAsTheyAre) {
    tKDX3ProgIOChangeDetectionSupervisor supervisor;
    nQXVEXOR100::tKDX3ChangeDetectionSettings settings;
    settings.params.identifier = tSupervisorPools::identifier("ChangeDetectionPrim", 0);
    settings.params.schedulerSupervisorIndex = kScheduler;
    settings.params.readableSupervisorIndex = kReadable;
    tStatus2 status;
    supervisor.initialize(&settings, &owner_, status);
    supervisor.link(map_, status);
    supervisor.reserve(status);
    supervisor.linkResources(status);
    ASSERT_EQ(reportOf(status), kClean);
    // Remembers the state after linking; the later check asks that it has not moved, whatever its
    // number is.
    const std::int32_t linked = stateOf(supervisor);
    // These three must hold before the failing call, or finding them unchanged afterwards would
    // prove nothing.
    ASSERT_EQ(primitive_.source, &source_);
    ASSERT_NE(primitive_.getLinkedPrimitive(), nullptr);
    ASSERT_EQ(supervisor.getSchedulerAction(), &scheduler_.action);

    tStatus2 failed;
    // A code of its own, with its own source and line, so that a report replaced by the supervisor
    // could not pass for it.
    failed.setCode(-7, "qxtest", "earlier", 1);
    supervisor.unlinkResources(failed);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "earlier", 1}));
    EXPECT_EQ(stateOf(supervisor), linked);
    EXPECT_EQ(primitive_.source, &source_);
    EXPECT_NE(primitive_.getLinkedPrimitive(), nullptr);
    EXPECT_EQ(supervisor.getSchedulerAction(), &scheduler_.action);

    // The clean status now takes the supervisor down in the reverse order of its setup. That this
    // works shows that the call under an error left it fully linked and still able to give
    // everything back.
    supervisor.unlinkResources(status);
    supervisor.unreserve(status);
    supervisor.unlink(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(sink_.isBalanced());
}

}  // namespace
}  // namespace qxtest
