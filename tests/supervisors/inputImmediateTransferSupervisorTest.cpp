// The input immediate transfer supervisor with the module loaded: the transfer made through the
// factory named by the settings, the sink's users balanced under every allocation failure of
// reserve, one is-done event per stop, and cancel (the base's) reaching the transfer while there is one.
#include "source/qxkavr/kdx3/input/tBaseInputImmediateTransferSupervisor.h"
#include "source/qxkavr/settings/tAOImmedTransferSettings.h"
#include "source/qxkavr/kdx3/input/tInputImmediateTransferPrimitive.h"
#include "source/qxkavr/kdx3/input/tInputImmediateTransferPrimitiveFactory.h"
#include "source/qxkavr/kdx3/input/tInputImmediateTransferSupervisor.h"

#include "qxquarl/status/statusCodes.h"

#include "support/tAllocationFaultWalk.h"
#include "support/tFrameworkSide.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"
#include "supervisors/toolboxFakes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tInputImmediateTransferSupervisor;
namespace nCode = nQXQuarl000::nStatusCode;

// The concrete transfer behind the supervisor's interface pointer, or null.
nQXVEXOR100::tInputImmediateTransferPrimitive* transferOf(tInputImmediateTransferSupervisor& supervisor) {
    tStatus2 status;
    auto* primitive = supervisor.getTransferPrimitive(status);
    if (primitive == nullptr) return nullptr;
    return static_cast<nQXVEXOR100::tInputImmediateTransferPrimitive*>(
        primitive->___TEXHUNDynamicCast(&nQXVEXOR100::tInputImmediateTransferPrimitive::___classID));
}

class tInputTransferSupervisor : public tLoadedModuleTest {
protected:
    void SetUp() override {
        tLoadedModuleTest::SetUp();
        tStatus2 status;
        settings_.config.sampleWidth = 2;
        settings_.config.samplesPerScan = 1;
        const char* name = "nQXVEXOR100::tInputImmediateTransferPrimitiveFactory";
        ASSERT_TRUE(settings_.params.factoryClassName.assign(name, std::strlen(name)));
        ASSERT_EQ(status.getCode(), 0);
    }

    // The settings' text is the module's memory: given back before the module is unloaded.
    void TearDown() override {
        settingsStore_.reset();
        tLoadedModuleTest::TearDown();
    }

    std::optional<nQXVEXOR100::tInputImmediateTransferSettings> settingsStore_{std::in_place};
    nQXVEXOR100::tInputImmediateTransferSettings& settings_ = *settingsStore_;
    tCheckingSink sink_;
    tRecordingOwner owner_{&sink_};
};

TEST_F(tInputTransferSupervisor, ReserveMakesTheTransferAndUnreserveGivesAllBack) {
    tInputImmediateTransferSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(&settings_, &owner_, status);
    supervisor.reserve(status);
    ASSERT_EQ(status.getCode(), 0);
    auto* primitive = supervisor.getTransferPrimitive(status);
    ASSERT_NE(primitive, nullptr);
    EXPECT_EQ(supervisor.getStreamPrimitive(status), primitive);
    ASSERT_NE(transferOf(supervisor), nullptr);
    EXPECT_EQ(transferOf(supervisor)->getSettings().sampleWidth, 2u);
    EXPECT_EQ(sink_.users(), 1u);
    supervisor.unreserve(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(supervisor.getTransferPrimitive(status), nullptr);
    EXPECT_EQ(sink_.users(), 0u);
}

// Initialize without memory for the creator it makes first: -50352 without a location, also over
// a warning that came in; the state stays, and a later initialize makes the creator.
TEST_F(tInputTransferSupervisor, InitializeWithoutMemoryForItsCreatorReportsOutOfMemory) {
    tInputImmediateTransferSupervisor supervisor;
    tStatus2 status;
    status.setCode(7, "qxvexork", "test", 9);
    qxbench::failNthAllocation(1);
    supervisor.initialize(&settings_, &owner_, status);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(reportOf(status), (tReport{-50352, "", 0}));
    EXPECT_EQ(supervisor.getTracker().peekState(), 0u);
    tStatus2 again;
    supervisor.initialize(&settings_, &owner_, again);
    EXPECT_EQ(reportOf(again), kClean);
    EXPECT_EQ(supervisor.getTracker().peekState(), 10u);
}

// Entered with an error, initialize makes no creator and the factory no transfer; unreserve keeps
// the transfer and the sink's user. Settings of another class are -89000 in place of the status and
// leave the transfer's settings.
TEST_F(tInputTransferSupervisor, AnErrorOnEntryAndOtherSettingsChangeNothing) {
    tInputImmediateTransferSupervisor supervisor;
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    const std::int64_t live = qxbench::liveAllocations();
    supervisor.initialize(&settings_, &owner_, failed);
    nQXVEXOR100::tInputImmediateTransferPrimitiveFactory factory;
    EXPECT_EQ(factory.createPrimitive(failed), nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), live);
    EXPECT_EQ(supervisor.getTracker().peekState(), 0u);

    tStatus2 status;
    supervisor.initialize(&settings_, &owner_, status);
    supervisor.reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXVEXOR100::tAOImmedTransferSettings other;
    supervisor.setSettings(&other, status);
    EXPECT_EQ(reportOf(status), (tReport{-89000, "", 0}));
    ASSERT_NE(transferOf(supervisor), nullptr);
    EXPECT_EQ(transferOf(supervisor)->getSettings().sampleWidth, 2u);
    supervisor.unreserve(failed);
    EXPECT_NE(transferOf(supervisor), nullptr);
    EXPECT_EQ(sink_.users(), 1u);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
    tStatus2 undo;
    supervisor.unreserve(undo);
    EXPECT_EQ(sink_.users(), 0u);
}

// Initialized again by an owner without a sink: refused, and the sink found first stays the one
// reserve takes a user of.
TEST_F(tInputTransferSupervisor, AnOwnerWithoutASinkLeavesTheSinkFoundBefore) {
    tInputImmediateTransferSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(&settings_, &owner_, status);
    ASSERT_EQ(reportOf(status), kClean);
    tRecordingOwner lonely;
    tStatus2 refused;
    supervisor.initialize(&settings_, &lonely, refused);
    EXPECT_EQ(reportOf(refused), (tReport{-89000, "", 0}));
    supervisor.reserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(sink_.users(), 1u);
    supervisor.unreserve(status);
    EXPECT_EQ(sink_.users(), 0u);
}

// Every allocation of reserve failing in turn: a failed reserve leaves no transfer, no sink user and
// no allocation. The one failure reserve absorbs is the transfer's wait event, which commit in wait
// mode 0 then reports.
TEST_F(tInputTransferSupervisor, AFailedReserveGivesBackAllItTook) {
    settings_.config.waitStrategy = 0;
    tInputImmediateTransferSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(&settings_, &owner_, status);
    ASSERT_EQ(status.getCode(), 0);
    const std::int64_t live = qxbench::liveAllocations();
    bool absorbed = false;
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 reserve;
        supervisor.reserve(reserve);
        const bool struck = walk.struck();
        if (reserve.isFatal()) {
            EXPECT_EQ(reserve.getCode(), nCode::kOutOfMemory);
            EXPECT_EQ(supervisor.getTransferPrimitive(status), nullptr);
            EXPECT_EQ(sink_.users(), 0u);
            EXPECT_EQ(qxbench::liveAllocations(), live);
        } else if (struck) {
            absorbed = true;
            ASSERT_NE(transferOf(supervisor), nullptr);
            EXPECT_EQ(transferOf(supervisor)->getInterruptingStrategy().getEvent(), nullptr);
            tStatus2 commit;
            supervisor.control(nQXLOWT100::kActionCommit, nullptr, nullptr, commit);
            EXPECT_EQ(commit.getCode(), nCode::kOutOfMemory);
            expectReport(commit, nCode::kOutOfMemory, "qxkavr/kdx3/input/tInputImmediateTransferPrimitive", 79);
        }
        tStatus2 release;
        supervisor.unreserve(release);
        EXPECT_EQ(sink_.users(), 0u);
        EXPECT_EQ(qxbench::liveAllocations(), live);
        if (!struck) break;
    }
    EXPECT_TRUE(absorbed);
}

TEST_F(tInputTransferSupervisor, StopRaisesOneIsDoneEventUnlessSuppressed) {
    for (std::uint32_t suppression : {0u, 1u}) {
        SCOPED_TRACE(suppression);
        settings_.params.ownerEventsOff = suppression;
        tInputImmediateTransferSupervisor supervisor;
        tStatus2 status;
        supervisor.initialize(&settings_, &owner_, status);
        supervisor.reserve(status);
        const std::uint32_t before = sink_.isDoneEvents();
        supervisor.control(nQXLOWT100::kActionStop, nullptr, nullptr, status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(sink_.isDoneEvents() - before, suppression == 0 ? 1u : 0u);
        EXPECT_EQ(sink_.users(), suppression == 0 ? 1u : 0u);
        supervisor.unreserve(status);
        EXPECT_EQ(status.getCode(), 0);  // releases only a sink it acquired
        EXPECT_EQ(sink_.users(), 0u);
    }
}

// Initialized by an owner without a sink, the settings given afterwards: the transfer is made, and
// a stop that wants its is-done event has no sink to raise it through.
TEST_F(tInputTransferSupervisor, AStopWithoutASinkReportsItUnlessDoneEventsAreOff) {
    for (std::uint32_t suppression : {0u, 1u}) {
        SCOPED_TRACE(suppression);
        settings_.params.ownerEventsOff = suppression;
        tInputImmediateTransferSupervisor supervisor;
        tRecordingOwner lonely;
        tStatus2 refused;
        supervisor.initialize(&settings_, &lonely, refused);
        EXPECT_EQ(reportOf(refused), (tReport{-89000, "", 0}));
        tStatus2 status;
        supervisor.setSettings(&settings_, status);
        supervisor.reserve(status);
        ASSERT_EQ(reportOf(status), kClean);
        ASSERT_NE(transferOf(supervisor), nullptr);
        supervisor.control(nQXLOWT100::kActionStop, nullptr, nullptr, status);
        EXPECT_EQ(reportOf(status), suppression == 0
                                        ? (tReport{nCode::kMissingObject,
                                                   "qxkavr/kdx3/input/tBaseInputImmediateTransferSupervisor", 236})
                                        : kClean);
        tStatus2 down;
        supervisor.unreserve(down);
        EXPECT_EQ(reportOf(down), kClean);
    }
}

TEST_F(tInputTransferSupervisor, ArmAndUnknownCodesAreRefused) {
    tInputImmediateTransferSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(&settings_, &owner_, status);
    supervisor.reserve(status);
    ASSERT_EQ(status.getCode(), 0);
    // Arm is the transfer's refusal; a code that is no action at all, the supervisor's.
    const struct {
        std::uint32_t code;
        const char* file;
        std::uint32_t line;
    } refusals[] = {{nQXLOWT100::kActionArm, "source/qxkavp/kdx3/input/tBaseInputImmediateTransferPrimitive", 94},
                    {77u, "qxkavr/kdx3/input/tBaseInputImmediateTransferSupervisor", 248}};
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.code);
        tStatus2 refused;
        supervisor.control(r.code, nullptr, nullptr, refused);
        EXPECT_EQ(refused.getCode(), nCode::kActionNotSupported);
        expectReport(refused, nCode::kActionNotSupported, r.file, r.line);
    }
    tStatus2 cancel;
    supervisor.cancel(cancel);
    auto* primitive = transferOf(supervisor);
    ASSERT_NE(primitive, nullptr);
    EXPECT_TRUE(primitive->isStopRequested());
    supervisor.unreserve(status);
    // With no transfer left a cancel has nothing to reach.
    tStatus2 none;
    supervisor.cancel(none);
    EXPECT_EQ(reportOf(none), kClean);
}

// Disarm reaches the transfer, whose refusal is the one the user sees; without a transfer every
// control is refused as the automatic controller refuses it, and reaches nothing.
TEST_F(tInputTransferSupervisor, DisarmReachesTheTransferAndNoTransferRefusesEveryControl) {
    tInputImmediateTransferSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(&settings_, &owner_, status);
    ASSERT_EQ(status.getCode(), 0);
    for (std::uint32_t code : {nQXLOWT100::kActionCommit, nQXLOWT100::kActionStop, 77u}) {
        SCOPED_TRACE(code);
        const std::uint32_t before = sink_.isDoneEvents();
        tStatus2 refused;
        supervisor.control(code, nullptr, nullptr, refused);
        expectReport(refused, nCode::kMissingObject, "qxlowt/tAutoController", 30);
        EXPECT_EQ(sink_.isDoneEvents(), before);
    }
    supervisor.reserve(status);
    ASSERT_EQ(status.getCode(), 0);
    tStatus2 disarm;
    supervisor.control(nQXLOWT100::kActionDisarm, nullptr, nullptr, disarm);
    expectReport(disarm, nCode::kActionNotSupported, "source/qxkavp/kdx3/input/tBaseInputImmediateTransferPrimitive",
                 126);
    supervisor.unreserve(status);
    EXPECT_EQ(status.getCode(), 0);
}

// A supervisor whose concrete class made no creator: reserve is refused, nothing is taken.
TEST_F(tInputTransferSupervisor, AReserveWithoutCreatorIsRefusedAndTakesNoSink) {
    class tCreatorless : public nQXVEXOR100::tBaseInputImmediateTransferSupervisor {
    public:
        nQXVEXOP100::iInputImmediateTransferPrimitive* getTransferPrimitive(tStatus2&) override { return nullptr; }
    };
    tCreatorless supervisor;
    tStatus2 status;
    supervisor.initialize(&settings_, &owner_, status);
    ASSERT_EQ(status.getCode(), 0);
    supervisor.reserve(status);
    expectReport(status, nCode::kMissingObject, "qxlowt/tAutoController", 30);
    EXPECT_EQ(sink_.users(), 0u);
    EXPECT_FALSE(supervisor.holdsSink());
}

// A settings copy whose factory name cannot be allocated: -50352 without a location, over what the
// status held; the copy is not taken into use: the transfer is made by the name before, and done
// events stay on.
TEST_F(tInputTransferSupervisor, SettingsWhoseNameCannotBeCopiedReportOutOfMemory) {
    tInputImmediateTransferSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(&settings_, &owner_, status);
    ASSERT_EQ(status.getCode(), 0);
    {
        nQXVEXOR100::tInputImmediateTransferSettings longer;
        longer.config = settings_.config;
        longer.params.ownerEventsOff = 1;
        const std::string name(200, 'x');
        ASSERT_TRUE(longer.params.factoryClassName.assign(name.c_str(), name.size()));
        tStatus2 failed;
        failed.setCode(7, "qxvexork", "test", 9);
        qxbench::failNthAllocation(1);
        supervisor.setSettings(&longer, failed);
        qxbench::clearAllocationFaults();
        EXPECT_EQ(reportOf(failed), (tReport{-50352, "", 0}));
    }
    supervisor.reserve(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_NE(transferOf(supervisor), nullptr);
    EXPECT_EQ(sink_.users(), 1u);
    supervisor.unreserve(status);
    EXPECT_EQ(sink_.users(), 0u);
}

// New settings while the transfer is reserved reach the transfer at once, not only at the next reserve.
TEST_F(tInputTransferSupervisor, SettingsGivenWhileReservedReachTheTransfer) {
    tInputImmediateTransferSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(&settings_, &owner_, status);
    supervisor.reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_NE(transferOf(supervisor), nullptr);
    nQXVEXOR100::tInputImmediateTransferSettings wider = settings_;
    wider.config.sampleWidth = 4;
    wider.config.samplesPerScan = 3;
    supervisor.setSettings(&wider, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(transferOf(supervisor)->getSettings().sampleWidth, 4u);
    EXPECT_EQ(transferOf(supervisor)->getSettings().samplesPerScan, 3u);
    supervisor.unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// Settings handed an error: the status, the settings and the done-event suppression stay, and the
// concrete class is not asked for its transfer.
TEST_F(tInputTransferSupervisor, SettingsHandedAnErrorAskForNoTransfer) {
    class tCountingTransfer : public nQXVEXOR100::tBaseInputImmediateTransferSupervisor {
    public:
        nQXVEXOP100::iInputImmediateTransferPrimitive* getTransferPrimitive(tStatus2&) override {
            ++asked;
            return nullptr;
        }
        std::uint32_t asked = 0;
    };
    tCountingTransfer supervisor;
    tStatus2 status;
    supervisor.initialize(&settings_, &owner_, status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXVEXOR100::tInputImmediateTransferSettings other = settings_;
    other.config.sampleWidth = 4;
    other.params.ownerEventsOff = 1;
    supervisor.asked = 0;
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    supervisor.setSettings(&other, failed);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
    EXPECT_EQ(supervisor.asked, 0u);
    EXPECT_EQ(supervisor.getSettings().config.sampleWidth, 2u);
    EXPECT_EQ(supervisor.getSettings().params.ownerEventsOff, 0u);
}

// A transfer that takes a cancel and then refuses it, with -1002 at "test" line 1.
class tCancelRefusingTransfer : public nQXVEXOR100::tInputImmediateTransferPrimitive {
public:
    void markStopRequested(tStatus2& status) override {
        nQXVEXOR100::tInputImmediateTransferPrimitive::markStopRequested(status);
        status.setCode(-1002, "qxvexork", "test", 1);
    }
};

// A supervisor whose creator is a recording reserver of the test and whose transfer is the one given.
class tDoubledTransferSupervisor : public nQXVEXOR100::tBaseInputImmediateTransferSupervisor {
public:
    explicit tDoubledTransferSupervisor(nQXVEXOP100::iInputImmediateTransferPrimitive* transfer)
        : transfer_(transfer) {
        setCreator(&creator);
    }
    nQXVEXOP100::iInputImmediateTransferPrimitive* getTransferPrimitive(tStatus2&) override { return transfer_; }

    tCallLog log;
    tRecordingReserver creator{1, log};

private:
    nQXVEXOP100::iInputImmediateTransferPrimitive* transfer_;
};

// A creator that refuses to give its transfer back: the caller of unreserve gets that refusal, and the
// sink's user goes back all the same.
TEST_F(tInputTransferSupervisor, ARefusedReleaseOfTheCreatorReachesTheCallerAndTheSinkIsStillReleased) {
    tDoubledTransferSupervisor supervisor(nullptr);
    tStatus2 status;
    supervisor.initialize(&settings_, &owner_, status);
    supervisor.reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(sink_.users(), 1u);
    supervisor.creator.fails = {"u"};
    tStatus2 released;
    supervisor.unreserve(released);
    EXPECT_EQ(reportOf(released), (tReport{codeOfEntry(1), "test", 1}));
    EXPECT_EQ(supervisor.log, (tCallLog{"r1", "u1"}));
    EXPECT_EQ(sink_.users(), 0u);
    EXPECT_FALSE(supervisor.holdsSink());
}

// A cancel the transfer refuses reaches the caller, in place of the warning the status held.
TEST_F(tInputTransferSupervisor, ACancelTheTransferRefusesReachesTheCaller) {
    tCancelRefusingTransfer transfer;
    tDoubledTransferSupervisor supervisor(&transfer);
    tStatus2 status;
    status.setCode(7, "qxvexork", "warning", 9);
    supervisor.cancel(status);
    EXPECT_EQ(reportOf(status), (tReport{-1002, "test", 1}));
    EXPECT_TRUE(transfer.isStopRequested());
}

// Handed an error, no control moves the supervisor's state or raises an is-done event, and the error
// stays as it came; the transfer is still given back afterwards.
TEST_F(tInputTransferSupervisor, AControlHandedAnErrorChangesNothing) {
    tInputImmediateTransferSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(&settings_, &owner_, status);
    supervisor.reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    const auto state = supervisor.getTracker().peekState();
    const std::uint32_t events = sink_.isDoneEvents();
    for (std::uint32_t code :
         {nQXLOWT100::kActionCommit, nQXLOWT100::kActionArm, nQXLOWT100::kActionStart, nQXLOWT100::kActionStop,
          nQXLOWT100::kActionDisarm, nQXLOWT100::kActionUncommit, 77u}) {
        SCOPED_TRACE(code);
        tStatus2 failed;
        failed.setCode(-7, "qxvexork", "test", 1);
        supervisor.control(code, nullptr, nullptr, failed);
        EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
        EXPECT_EQ(supervisor.getTracker().peekState(), state);
        EXPECT_EQ(sink_.isDoneEvents(), events);
    }
    supervisor.unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(sink_.users(), 0u);
}

}  // namespace
}  // namespace qxtest
