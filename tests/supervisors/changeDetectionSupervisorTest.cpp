// The two change-detection supervisors over a recording change-detection primitive in the device's
// "ChangeDetectionPrim" pool: the plain one's control (every action reaches the primitive, any
// other code is refused), its reconfiguration and scheduler link; the programmable-I/O one's links,
// its is-done event at stop, command 256, its refusals, and the sink and primitive given back at
// every failure; abort in both. Both under every allocation failing once.
#include "source/qxkavr/kdx3/dio/tKDX3ChangeDetectionSupervisor.h"
#include "source/qxkavr/kdx3/dio/tKDX3ProgIOChangeDetectionSupervisor.h"
#include "source/qxkavr/kdx3/dio/tSchedulerActionChangePeer.h"
#include "source/qxkavr/settings/tAOImmedTransferSettings.h"

#include "support/tAllocationFaultWalk.h"
#include "support/tFakeReadableSupervisor.h"
#include "support/tFakeSchedulerActionSupervisor.h"
#include "support/tFrameworkSide.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"
#include "support/tSupervisorPools.h"

#include <qx/ven/iControlParameterBlock.h>

#include <cstring>
#include <optional>
#include <utility>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tKDX3ChangeDetectionSupervisor;
using nQXVEXOR100::tKDX3ProgIOChangeDetectionSupervisor;
using tCalls = std::vector<std::string>;

constexpr const char* kProgIO = "qxkavr/kdx3/dio/tKDX3ProgIOChangeDetectionSupervisor";
constexpr const char* kPlain = "qxkavr/kdx3/dio/tKDX3ChangeDetectionSupervisor";
constexpr std::uint32_t kScheduler = 7, kReadable = 3;

class tSource : public nQXWOF100::iDigReadablePrim {
public:
    void readSample(std::uint32_t, void*, std::uint32_t, std::uint32_t, std::uint32_t*, tStatus2&) override {}
};

// Logs each call by name; the one named in `failing` reports -7003. At stop it also notes how many
// is-done events the sink had seen by then.
class tRecordingChangeDetection : public nQXVEXOP100::tKDX3ChangeDetectionPrimitive {
public:
    std::uint32_t read(std::uint32_t, std::uint32_t, void*, const void*, nQXBOFT100::iTimeStampSink*,
                       tStatus2&) override {
        return 0;
    }
    std::uint32_t readSecond(std::uint32_t, std::uint32_t, void*, const void*, nQXBOFT100::iTimeStampSink*,
                             tStatus2&) override {
        return 0;
    }
    void setSettings(const tConfig& config, tStatus2& status) override {
        if (record("configure", status)) tKDX3ChangeDetectionPrimitive::setSettings(config, status);
    }
    void commit(tStatus2& status) override { record("commit", status); }
    void start(tStatus2& status) override { record("start", status); }
    void stop(tStatus2& status) override {
        if (sink != nullptr) eventsAtStop.push_back(sink->isDoneEvents());
        record("stop", status);
    }
    void uncommit(tStatus2& status) override { record("uncommit", status); }
    bool checkMissedChanges(tStatus2& status) override {
        record("missed", status);
        return std::exchange(missed, false);
    }
    void cancel(tStatus2& status) override { record("cancel", status); }
    void setSampleSource(nQXVEXOP100::iChangeSampleSource* s, tStatus2& status) override {
        if (record(s != nullptr ? "source" : "no source", status)) source = s;
    }
    void arm(tStatus2& status) override {
        if (record("arm", status)) tKDX3ChangeDetectionPrimitive::arm(status);
    }
    void disarm(tStatus2& status) override {
        if (record("disarm", status)) tKDX3ChangeDetectionPrimitive::disarm(status);
    }

    tCalls log;
    std::string failing;
    bool missed = false;
    nQXVEXOP100::iChangeSampleSource* source = nullptr;
    const nQXVEN110::tSoftwareEventSink* sink = nullptr;
    std::vector<std::uint32_t> eventsAtStop;

private:
    bool record(const char* name, tStatus2& status) {
        if (status.isFatal()) return false;
        log.push_back(name);
        if (failing != name) return true;
        status.setCode(-7003, "qxtest", "changeDetection", 1);
        return false;
    }
};

struct tOtherPrimitive {};

// A sink whose acquire is refused with -7004 (it counts the user in and out again, so it stays balanced).
class tFailingSink : public tCheckingSink {
public:
    void acquire(std::uint32_t count, tStatus2& status) override {
        tCheckingSink::acquire(count, status);
        tCheckingSink::release(count, status);
        status.setCode(-7004, "qxtest", "sink", 1);
    }
};

class tChangeDetection : public tLeakCheckedTest {
protected:
    using tPool = nQXVEXOR100::tSingularResourcePool<nQXVEXOP100::tKDX3ChangeDetectionPrimitive*>;

    void SetUp() override {
        tLeakCheckedTest::SetUp();
        pools_.emplace();
        pools_->add("ChangeDetectionPrim", 0, &pool_);
        pools_->add("ChangeDetectionPrim", 1, &otherClass_);
        primitive_.sink = &sink_;
        map_.add(kScheduler, &scheduler_);
        map_.add(kReadable, &readable_);
    }
    void TearDown() override {
        pools_.reset();
        tLeakCheckedTest::TearDown();
    }
    static nQXVEXOR100::tKDX3ChangeDetectionSettings settingsOf(std::uint32_t scheduler, std::uint32_t readable,
                                                                std::uint32_t number = 0) {
        nQXVEXOR100::tKDX3ChangeDetectionSettings settings;
        settings.params.identifier = tSupervisorPools::identifier("ChangeDetectionPrim", number);
        settings.params.schedulerSupervisorIndex = scheduler;
        settings.params.readableSupervisorIndex = readable;
        settings.config.risingEdgeLines = 0x0F;
        return settings;
    }
    // Initialized, linked, reserved and resources linked; the primitive's log cleared.
    template <class tSupervisor>
    void bringUp(tSupervisor& supervisor, const nQXVEXOR100::tKDX3ChangeDetectionSettings& settings) {
        tStatus2 status;
        auto copy = settings;
        supervisor.initialize(&copy, &owner_, status);
        supervisor.link(map_, status);
        supervisor.reserve(status);
        supervisor.linkResources(status);
        ASSERT_EQ(reportOf(status), kClean);
        primitive_.log.clear();
        pools_->manager.clearCalls();
    }
    template <class tSupervisor> void tearDown(tSupervisor& supervisor) {
        tStatus2 status;
        supervisor.unlinkResources(status);
        supervisor.unreserve(status);
        supervisor.unlink(status);
    }
    template <class tSupervisor> std::int32_t stateOf(tSupervisor& supervisor) {
        tStatus2 status;
        return static_cast<std::int32_t>(supervisor.getTracker().getState(status));
    }
    tCalls calls() const { return pools_->manager.calls(); }

    tRecordingChangeDetection primitive_;
    tOtherPrimitive other_;
    tPool pool_{&primitive_};
    nQXVEXOR100::tSingularResourcePool<tOtherPrimitive*> otherClass_{&other_};
    std::optional<tSupervisorPools> pools_;
    tCheckingSink sink_;
    tRecordingOwner owner_{&sink_};
    tSupervisorMap map_;
    tFakeSchedulerActionSupervisor scheduler_;
    tSource source_;
    tFakeReadableSupervisor readable_{&source_};
};

// One control step: the code, the primitive call that fails, what reaches the primitive, the report
// and the state after it.
struct tControlStep {
    const char* what;
    std::uint32_t code;
    const char* failing;
    tCalls log;
    std::int32_t rc;
    const char* file;
    std::uint32_t line;
    std::int32_t state;
};

template <class tSupervisor>
void runSteps(tSupervisor& supervisor, tRecordingChangeDetection& primitive, const std::vector<tControlStep>& steps,
              nQXVEN100::iControlParameterBlock* out = nullptr) {
    for (const tControlStep& s : steps) {
        SCOPED_TRACE(s.what);
        primitive.log.clear();
        primitive.failing = s.failing;
        tStatus2 status;
        supervisor.control(s.code, nullptr, out, status);
        primitive.failing.clear();
        EXPECT_EQ(primitive.log, s.log);
        EXPECT_EQ(reportOf(status), (tReport{s.rc, s.file, s.line}));
        tStatus2 query;
        EXPECT_EQ(static_cast<std::int32_t>(supervisor.getTracker().getState(query)), s.state);
    }
}

constexpr const char* kPrimitiveBase = "source/qxkavp/kdx3/dio/tKDX3ChangeDetectionPrimitive";

// The plain supervisor: every action reaches the primitive without a participation check (arm's
// -50256 is the primitive's own), a failed stop still lands on 50, a code that is no action is
// refused and reaches nothing.
TEST_F(tChangeDetection, ThePlainControlPassesEveryActionAndRefusesOtherCodes) {
    tKDX3ChangeDetectionSupervisor supervisor;
    bringUp(supervisor, settingsOf(0xFFFFFFFF, 0xFFFFFFFF));
    runSteps(supervisor, primitive_,
             {
                 {"commit", 1, "", {"commit"}, 0, "", 0, 50},
                 {"arm reaches the primitive", 4100, "", {"arm"}, -50256, kPrimitiveBase, 91, 50},
                 {"start", 2, "", {"start"}, 0, "", 0, 70},
                 {"code 7", 7, "", {}, -50256, kPlain, 262, 70},
                 {"code 256", 256, "", {}, -50256, kPlain, 262, 70},
                 {"a failed stop", 3, "stop", {"stop"}, -7003, "changeDetection", 1, 50},
                 {"disarm reaches the primitive", 4101, "", {"disarm"}, -50256, kPrimitiveBase, 100, 50},
                 {"uncommit", 4, "", {"uncommit"}, 0, "", 0, 40},
             });
    tearDown(supervisor);

    tKDX3ChangeDetectionSupervisor idle;
    tStatus2 status;
    idle.control(1, nullptr, nullptr, status);
    EXPECT_EQ(reportOf(status), (tReport{-50004, "qxlowt/tAutoController", 30}));
}

// Abort from 70 stops and uncommits the primitive through the supervisor's own control (disarm does
// not take part), in both supervisors, and lands on 40, the programmable-I/O one with its is-done
// event; from 40 it reaches nothing. The plain supervisor's cancel reaches nothing either.
TEST_F(tChangeDetection, AbortStopsAndUncommitsAndThePlainCancelDoesNothing) {
    tKDX3ChangeDetectionSupervisor plain;
    tKDX3ProgIOChangeDetectionSupervisor progIO;
    const auto run = [&](auto& supervisor, std::uint32_t readable, std::uint32_t isDoneEvents) {
        bringUp(supervisor, settingsOf(0xFFFFFFFF, readable));
        tStatus2 status;
        supervisor.control(1, nullptr, nullptr, status);
        supervisor.control(2, nullptr, nullptr, status);
        ASSERT_EQ(reportOf(status), kClean);
        ASSERT_EQ(stateOf(supervisor), 70);
        primitive_.log.clear();
        const std::uint32_t events = sink_.isDoneEvents();
        supervisor.abort(status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(primitive_.log, (tCalls{"stop", "uncommit"}));
        EXPECT_EQ(stateOf(supervisor), 40);
        EXPECT_EQ(sink_.isDoneEvents() - events, isDoneEvents);
        primitive_.log.clear();
        supervisor.abort(status);
        EXPECT_TRUE(primitive_.log.empty());
        EXPECT_EQ(stateOf(supervisor), 40);
        tearDown(supervisor);
    };
    {
        SCOPED_TRACE("plain");
        run(plain, 0xFFFFFFFF, 0);
    }
    {
        SCOPED_TRACE("programmable I/O");
        run(progIO, kReadable, 1);
    }
    bringUp(plain, settingsOf(0xFFFFFFFF, 0xFFFFFFFF));
    tStatus2 status;
    plain.control(1, nullptr, nullptr, status);
    primitive_.log.clear();
    plain.cancel(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(primitive_.log.empty());
    EXPECT_EQ(stateOf(plain), 50);
    plain.control(4, nullptr, nullptr, status);
    tearDown(plain);
    EXPECT_TRUE(sink_.isBalanced());
}

// The plain supervisor's settings and links: a change while reserved reconfigures at once, before
// reserve it only updates the copy; the scheduler action reaches the primitive from reserve to
// unreserve and gets the primitive's start, change and stop.
TEST_F(tChangeDetection, ThePlainSupervisorReconfiguresAndLinksTheSchedulerAction) {
    tKDX3ChangeDetectionSupervisor supervisor;
    auto settings = settingsOf(kScheduler, 0xFFFFFFFF);
    tStatus2 status;
    supervisor.initialize(&settings, &owner_, status);
    settings.config.risingEdgeLines = 0x33;
    supervisor.setSettings(&settings, status);
    EXPECT_EQ(primitive_.log, tCalls{});
    supervisor.link(map_, status);
    EXPECT_EQ(supervisor.getSchedulerAction(), &scheduler_.action);
    supervisor.reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(primitive_.log, tCalls{"configure"});
    EXPECT_EQ(primitive_.getSettings().risingEdgeLines, 0x33u);

    nQXVEXOP100::iChangeDetectionPeer* peer = primitive_.getLinkedPrimitive();
    ASSERT_NE(peer, nullptr);
    peer->notifyStarted();
    const std::uint64_t before = 41;
    peer->notifyChange(&before, 0);
    peer->notifyStopped();
    EXPECT_EQ(scheduler_.action.armedCount(), 1u);
    EXPECT_EQ(scheduler_.action.events(), 1u);
    EXPECT_EQ(scheduler_.action.lastEventCount(), 41u);
    EXPECT_EQ(scheduler_.action.disarmedCount(), 1u);

    settings.config.risingEdgeLines = 0x44;
    supervisor.setSettings(&settings, status);
    EXPECT_EQ(primitive_.getSettings().risingEdgeLines, 0x44u);

    supervisor.unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(primitive_.getLinkedPrimitive(), nullptr);
    EXPECT_EQ(supervisor.getPrimitive(), nullptr);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
    supervisor.unlink(status);
    EXPECT_EQ(supervisor.getSchedulerAction(), nullptr);

    // A scheduler index the map does not know is refused with the bare -89000.
    tKDX3ChangeDetectionSupervisor unknown;
    auto wrong = settingsOf(99, 0xFFFFFFFF);
    tStatus2 refused;
    unknown.initialize(&wrong, &owner_, refused);
    unknown.link(map_, refused);
    EXPECT_EQ(reportOf(refused), (tReport{-89000, "", 0}));
}

// A failed configuration at reserve gives the primitive back (its release result discarded).
TEST_F(tChangeDetection, AFailedConfigurationAtReserveGivesThePrimitiveBack) {
    tKDX3ChangeDetectionSupervisor plain;
    auto settings = settingsOf(kScheduler, 0xFFFFFFFF);
    tStatus2 status;
    plain.initialize(&settings, &owner_, status);
    plain.link(map_, status);
    primitive_.failing = "configure";
    plain.reserve(status);
    EXPECT_EQ(reportOf(status), (tReport{-7003, "changeDetection", 1}));
    EXPECT_EQ(plain.getPrimitive(), nullptr);
    EXPECT_EQ(primitive_.getLinkedPrimitive(), nullptr);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
    EXPECT_EQ(calls(), (tCalls{"reserve ChangeDetectionPrim/0 owner", "release ChangeDetectionPrim/0 owner"}));
}

// A release the manager cannot take (no manager to be had) at unreserve reaches the caller in both
// supervisors; the action is taken back and the primitive forgotten all the same.
TEST_F(tChangeDetection, AReleaseThatFailsAtUnreserveIsReportedAndThePrimitiveForgotten) {
    tKDX3ChangeDetectionSupervisor plain;
    tKDX3ProgIOChangeDetectionSupervisor progIO;
    const auto run = [&](auto& supervisor, std::uint32_t readable) {
        bringUp(supervisor, settingsOf(kScheduler, readable));
        ASSERT_NE(primitive_.getLinkedPrimitive(), nullptr);
        tStatus2 status;
        supervisor.unlinkResources(status);
        qxbench::failResourceManager(-50352);
        supervisor.unreserve(status);
        qxbench::failResourceManager(0);
        EXPECT_EQ(reportOf(status), (tReport{-50352, "ven/tResourceManager", 190}));
        EXPECT_EQ(supervisor.getPrimitive(), nullptr);
        EXPECT_EQ(primitive_.getLinkedPrimitive(), nullptr);
        // The manager never heard of the release: the reservation is given back here.
        tStatus2 cleanup;
        pools_->manager.release(tSupervisorPools::identifier("ChangeDetectionPrim", 0), &owner_, cleanup);
        EXPECT_EQ(reportOf(cleanup), kClean);
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
        supervisor.unlink(cleanup);
    };
    {
        SCOPED_TRACE("plain");
        run(plain, 0xFFFFFFFF);
    }
    {
        SCOPED_TRACE("programmable I/O");
        run(progIO, kReadable);
    }
    EXPECT_TRUE(sink_.isBalanced());
}

// The programmable-I/O links: without a readable index link is refused and the state stays; a
// scheduler index the map does not know is refused with the bare -89000; link resources hands the
// readable primitive and the action to the primitive, unlink resources takes both back.
TEST_F(tChangeDetection, TheProgIOSupervisorLinksItsReadableAndSchedulerPeers) {
    {
        tKDX3ProgIOChangeDetectionSupervisor supervisor;
        auto settings = settingsOf(0xFFFFFFFF, 0xFFFFFFFF);
        tStatus2 status;
        supervisor.initialize(&settings, &owner_, status);
        supervisor.link(map_, status);
        EXPECT_EQ(reportOf(status), (tReport{-50150, kProgIO, 121}));
        EXPECT_EQ(stateOf(supervisor), 10);
    }
    {
        tKDX3ProgIOChangeDetectionSupervisor supervisor;
        auto settings = settingsOf(99, kReadable);
        tStatus2 status;
        supervisor.initialize(&settings, &owner_, status);
        supervisor.link(map_, status);
        EXPECT_EQ(reportOf(status), (tReport{-89000, "", 0}));
        EXPECT_EQ(supervisor.getSchedulerSupervisor(), nullptr);
        EXPECT_EQ(supervisor.getReadableSupervisor(), &readable_);
    }
    tKDX3ProgIOChangeDetectionSupervisor supervisor;
    bringUp(supervisor, settingsOf(kScheduler, kReadable));
    EXPECT_EQ(primitive_.source, &source_);
    ASSERT_NE(primitive_.getLinkedPrimitive(), nullptr);
    primitive_.getLinkedPrimitive()->notifyStarted();
    EXPECT_EQ(scheduler_.action.armedCount(), 1u);
    tStatus2 status;
    supervisor.cancel(status);
    EXPECT_EQ(primitive_.log, tCalls{"cancel"});
    EXPECT_EQ(supervisor.getStreamPrimitive(status), &primitive_);
    supervisor.unlinkResources(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(primitive_.source, nullptr);
    EXPECT_EQ(primitive_.getLinkedPrimitive(), nullptr);
    EXPECT_EQ(supervisor.getSchedulerAction(), nullptr);
    supervisor.unreserve(status);
    supervisor.unlink(status);
    EXPECT_EQ(supervisor.getReadableSupervisor(), nullptr);
    EXPECT_TRUE(sink_.isBalanced());
}

// The peer passes changes, starts and stops on only while it holds an action (a change without the
// counter as a count of 0), and is handed out only then.
TEST_F(tChangeDetection, ThePeerPassesOnOnlyToItsAction) {
    nQXVEXOR100::tSchedulerActionChangePeer peer;
    EXPECT_EQ(peer.asPeer(), nullptr);
    peer.setAction(&scheduler_.action);
    nQXVEXOP100::iChangeDetectionPeer* face = peer.asPeer();
    ASSERT_EQ(face, &peer);
    const std::uint64_t before = 9;
    face->notifyStarted();
    face->notifyChange(&before, 0);
    EXPECT_EQ(scheduler_.action.lastEventCount(), 9u);
    face->notifyChange(nullptr, 0);
    EXPECT_EQ(scheduler_.action.lastEventCount(), 0u);
    face->notifyStopped();
    peer.setAction(nullptr);
    face->notifyStarted();
    face->notifyChange(&before, 0);
    face->notifyStopped();
    EXPECT_EQ(scheduler_.action.armedCount(), 1u);
    EXPECT_EQ(scheduler_.action.events(), 2u);
    EXPECT_EQ(scheduler_.action.lastEventCount(), 0u);
    EXPECT_EQ(scheduler_.action.disarmedCount(), 1u);
}

// A readable index that names no readable supervisor leaves none linked: linking and unlinking the
// resources is refused at each one's line, and no sample source reaches the primitive.
TEST_F(tChangeDetection, TheProgIOResourcesWithoutAReadableAreRefusedAtEachLine) {
    tKDX3ProgIOChangeDetectionSupervisor supervisor;
    auto settings = settingsOf(0xFFFFFFFF, kScheduler);
    tStatus2 status;
    supervisor.initialize(&settings, &owner_, status);
    ASSERT_EQ(reportOf(status), kClean);
    tStatus2 link;
    supervisor.link(map_, link);
    EXPECT_EQ(link.getCode(), -89000);
    EXPECT_EQ(supervisor.getReadableSupervisor(), nullptr);
    supervisor.reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    tStatus2 linked;
    supervisor.linkResources(linked);
    expectReport(linked, -50150, kProgIO, 188);
    EXPECT_EQ(primitive_.source, nullptr);
    tStatus2 unlinked;
    supervisor.unlinkResources(unlinked);
    expectReport(unlinked, -50150, kProgIO, 219);
    tStatus2 down;
    supervisor.unreserve(down);
    supervisor.unlink(down);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
}

// Settings of another class are refused in place of the status; an unreserve with nothing reserved
// asks no manager and is clean.
TEST_F(tChangeDetection, ThePlainSupervisorRefusesOtherSettingsAndUnreservesNothingCleanly) {
    tKDX3ChangeDetectionSupervisor supervisor;
    auto settings = settingsOf(0xFFFFFFFF, kReadable);
    tStatus2 status;
    supervisor.initialize(&settings, &owner_, status);
    supervisor.link(map_, status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXVEXOR100::tAOImmedTransferSettings other;
    tStatus2 refused;
    supervisor.setSettings(&other, refused);
    EXPECT_EQ(reportOf(refused), (tReport{-89000, "", 0}));
    supervisor.unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(calls().empty());
}

// A map that fails the lookup of one key with -7005 and answers the others from the fixture's map.
class tOneLookupFails : public nQXVEN100::iPrimitiveSupervisorMap {
public:
    tOneLookupFails(tSupervisorMap& inner, std::uint32_t failing) : inner_(&inner), failing_(failing) {}
    nQXVEN100::iPrimitiveSupervisor* lookup(std::uint32_t key, tStatus2& status) override {
        if (key != failing_) return inner_->lookup(key, status);
        status.setCode(-7005, "qxtest", "map", 1);
        return nullptr;
    }

private:
    tSupervisorMap* inner_;
    std::uint32_t failing_;
};

// A sink that refuses every event after logging it.
class tRefusingEventSink : public tCheckingSink {
public:
    void handleEvent(const nQXVEN110::tSoftwareAction& event, tStatus2& status) override {
        tCheckingSink::handleEvent(event, status);
        status.setCode(-7006, "qxtest", "sink", 1);
    }
};

// The programmable-I/O link keeps a failed lookup's error: after a failed readable lookup the
// scheduler is not looked up, and a failed scheduler lookup is not turned into a cast failure. A
// refused is-done event keeps stop from the primitive; on an error there is no stream.
TEST_F(tChangeDetection, TheProgIOSupervisorKeepsTheFirstErrorOfLinkAndStop) {
    {
        tKDX3ProgIOChangeDetectionSupervisor supervisor;
        auto settings = settingsOf(kScheduler, kReadable);
        tStatus2 status;
        supervisor.initialize(&settings, &owner_, status);
        map_.failWith(-7005);
        supervisor.link(map_, status);
        map_.failWith(0);
        EXPECT_EQ(status.getCode(), -7005);
        EXPECT_EQ(map_.lookups, (std::vector<std::uint32_t>{kReadable}));
        tOneLookupFails schedulerFails(map_, kScheduler);
        tStatus2 again;
        supervisor.link(schedulerFails, again);
        EXPECT_EQ(reportOf(again), (tReport{-7005, "map", 1}));
        EXPECT_EQ(supervisor.getReadableSupervisor(), &readable_);
        EXPECT_EQ(supervisor.getSchedulerSupervisor(), nullptr);
    }
    tRefusingEventSink refusing;
    tRecordingOwner refusingOwner{&refusing};
    tKDX3ProgIOChangeDetectionSupervisor supervisor;
    auto settings = settingsOf(0xFFFFFFFF, kReadable);
    tStatus2 status;
    supervisor.initialize(&settings, &refusingOwner, status);
    supervisor.link(map_, status);
    supervisor.reserve(status);
    supervisor.linkResources(status);
    supervisor.control(1, nullptr, nullptr, status);
    supervisor.control(2, nullptr, nullptr, status);
    ASSERT_EQ(reportOf(status), kClean);
    primitive_.log.clear();
    tStatus2 stop;
    supervisor.control(3, nullptr, nullptr, stop);
    EXPECT_EQ(reportOf(stop), (tReport{-7006, "sink", 1}));
    EXPECT_EQ(primitive_.log, tCalls{}) << "the primitive is not stopped";
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    EXPECT_EQ(supervisor.getStreamPrimitive(failed), nullptr);
    EXPECT_NE(supervisor.getStreamPrimitive(status), nullptr);
    tearDown(supervisor);
    EXPECT_TRUE(refusing.isBalanced());
}

// The programmable-I/O control: stop raises one is-done event before the primitive stops, also
// when the stop fails; arm, disarm and unknown codes are refused before any primitive; command 256
// answers 1 once after missed changes, then 0, and without an output block writes nothing.
TEST_F(tChangeDetection, TheProgIOControlRaisesIsDoneBeforeStopAndAnswersMissedChanges) {
    tKDX3ProgIOChangeDetectionSupervisor supervisor;
    bringUp(supervisor, settingsOf(0xFFFFFFFF, kReadable));
    runSteps(supervisor, primitive_,
             {
                 {"commit", 1, "", {"commit"}, 0, "", 0, 50},
                 {"arm is refused", 4100, "", {}, -50256, kProgIO, 314, 50},
                 {"code 7 is refused", 7, "", {}, -50256, kProgIO, 314, 50},
                 {"start", 2, "", {"start"}, 0, "", 0, 70},
                 {"a failed stop", 3, "stop", {"stop"}, -7003, "changeDetection", 1, 50},
                 {"start again", 2, "", {"start"}, 0, "", 0, 70},
                 {"stop", 3, "", {"stop"}, 0, "", 0, 50},
                 {"disarm is refused", 4101, "", {}, -50256, kProgIO, 314, 50},
             });
    EXPECT_EQ(primitive_.eventsAtStop, (std::vector<std::uint32_t>{1, 2}));
    EXPECT_EQ(sink_.isDoneEvents(), 2u);

    std::uint8_t bytes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    const auto answer = [&]() {
        nQXVEN100::tControlParameterBlock out(bytes, sizeof bytes);
        tStatus2 status;
        supervisor.control(256, nullptr, &out, status);
        EXPECT_EQ(reportOf(status), kClean);
        std::uint32_t value = 0;
        std::memcpy(&value, bytes, 4);
        return value;
    };
    primitive_.missed = true;
    EXPECT_EQ(answer(), 1u);
    EXPECT_EQ(answer(), 0u);
    std::memset(bytes, 0xEE, 4);
    primitive_.missed = true;
    runSteps(supervisor, primitive_, {{"256 without an output block", 256, "", {}, 0, "", 0, 50}});
    EXPECT_EQ(bytes[0], 0xEE);
    tStatus2 uncommit;
    supervisor.control(4, nullptr, nullptr, uncommit);
    tearDown(supervisor);

    // Before reserve no sink is acquired: stop raises no event.
    tKDX3ProgIOChangeDetectionSupervisor idle;
    auto settings = settingsOf(0xFFFFFFFF, kReadable);
    tStatus2 status;
    idle.initialize(&settings, &owner_, status);
    idle.control(3, nullptr, nullptr, status);
    EXPECT_EQ(sink_.isDoneEvents(), 2u);
    // ... and the stop, with no primitive to reach, is refused.
    EXPECT_EQ(reportOf(status), (tReport{-50004, "qxlowt/tAutoController", 30}));
}

// A failed configuration at reserve gives the primitive back but keeps the sink acquired; unreserve
// then releases only the sink. A failed acquire gives the primitive back at once.
TEST_F(tChangeDetection, TheProgIOReserveGivesBackWhatAFailureLeaves) {
    {
        tKDX3ProgIOChangeDetectionSupervisor supervisor;
        auto settings = settingsOf(0xFFFFFFFF, kReadable);
        tStatus2 status;
        supervisor.initialize(&settings, &owner_, status);
        supervisor.link(map_, status);
        primitive_.failing = "configure";
        supervisor.reserve(status);
        primitive_.failing.clear();
        EXPECT_EQ(reportOf(status), (tReport{-7003, "changeDetection", 1}));
        EXPECT_EQ(supervisor.getPrimitive(), nullptr);
        EXPECT_TRUE(supervisor.isSinkAcquired());
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
        pools_->manager.clearCalls();
        tStatus2 teardown;
        supervisor.unreserve(teardown);
        EXPECT_EQ(calls(), tCalls{});
        EXPECT_EQ(sink_.calls(), (tCalls{"acquire 1", "release 1"}));
        EXPECT_FALSE(supervisor.isSinkAcquired());
    }
    {
        tFailingSink failing;
        tRecordingOwner withFailingSink(&failing);
        tKDX3ProgIOChangeDetectionSupervisor supervisor;
        auto settings = settingsOf(0xFFFFFFFF, kReadable);
        tStatus2 status;
        supervisor.initialize(&settings, &withFailingSink, status);
        supervisor.link(map_, status);
        pools_->manager.clearCalls();
        supervisor.reserve(status);
        EXPECT_EQ(reportOf(status), (tReport{-7004, "sink", 1}));
        EXPECT_EQ(supervisor.getPrimitive(), nullptr);
        EXPECT_FALSE(supervisor.isSinkAcquired());
        EXPECT_EQ(calls(), (tCalls{"reserve ChangeDetectionPrim/0 owner", "release ChangeDetectionPrim/0 owner"}));
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
        tStatus2 teardown;
        supervisor.unreserve(teardown);
        EXPECT_EQ(failing.calls(), (tCalls{"acquire 1", "release 1"}));  // the refusal's own, nothing more
    }
    // The owner hands out no sink: initialize is refused with the bare -89000 and no sink is held.
    tRecordingOwner noSink;
    tKDX3ProgIOChangeDetectionSupervisor supervisor;
    auto settings = settingsOf(0xFFFFFFFF, kReadable);
    tStatus2 status;
    supervisor.initialize(&settings, &noSink, status);
    EXPECT_EQ(reportOf(status), (tReport{-89000, "", 0}));
    EXPECT_EQ(supervisor.getEventSink(), nullptr);
}

// Every allocation of initialize, link, reserve and commit fails once, for both supervisors: the
// out-of-memory code, and the tear-down leaves no reservation, a balanced sink and nothing live. The
// failure the supervisor reports itself, from its source, is the settings copy's.
template <class tSupervisor>
void walkAllocations(tChangeDetection& fixture, const nQXVEXOR100::tKDX3ChangeDetectionSettings& settings,
                     nQXVEN100::iSupervisorOwner& owner, nQXVEN100::iPrimitiveSupervisorMap& map,
                     const tCheckingSink& sink, const char* file) {
    auto copy = settings;
    const std::int64_t live = qxbench::liveAllocations();
    bool copyFailed = false;
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        {
            tStatus2 status;
            tSupervisor supervisor;
            supervisor.initialize(&copy, &owner, status);
            supervisor.link(map, status);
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
            EXPECT_TRUE(sink.isBalanced());
            if (!struck) {
                EXPECT_EQ(reportOf(status), kClean);
                break;
            }
            EXPECT_EQ(status.getCode(), -50352);
            if (reportOf(status).file == file) {
                EXPECT_EQ(reportOf(status), (tReport{-50352, file, 96}));
                copyFailed = true;
            }
        }
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    EXPECT_TRUE(copyFailed) << "no failed allocation was the settings copy's";
    (void)fixture;
}

TEST_F(tChangeDetection, AFailedAllocationLeavesNoReservationAndNothingLive) {
    {
        SCOPED_TRACE("plain");
        walkAllocations<tKDX3ChangeDetectionSupervisor>(*this, settingsOf(kScheduler, 0xFFFFFFFF), owner_, map_,
                                                        sink_, kPlain);
    }
    {
        SCOPED_TRACE("programmable I/O");
        walkAllocations<tKDX3ProgIOChangeDetectionSupervisor>(*this, settingsOf(kScheduler, kReadable), owner_, map_,
                                                              sink_, kProgIO);
    }
}

// The programmable-I/O supervisor's unlink resources under an incoming error does nothing, so the
// state, the primitive's links and the scheduler action all stay.
TEST_F(tChangeDetection, TheProgIOUnlinkResourcesUnderAnIncomingErrorLeavesTheLinkedResources) {
    tKDX3ProgIOChangeDetectionSupervisor supervisor;
    bringUp(supervisor, settingsOf(kScheduler, kReadable));
    const std::int32_t linked = stateOf(supervisor);
    ASSERT_EQ(primitive_.source, &source_);
    ASSERT_NE(primitive_.getLinkedPrimitive(), nullptr);
    ASSERT_EQ(supervisor.getSchedulerAction(), &scheduler_.action);

    tStatus2 failed;
    failed.setCode(-7, "qxtest", "earlier", 1);
    supervisor.unlinkResources(failed);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "earlier", 1}));
    EXPECT_EQ(stateOf(supervisor), linked);
    EXPECT_EQ(primitive_.source, &source_);
    EXPECT_NE(primitive_.getLinkedPrimitive(), nullptr);
    EXPECT_EQ(supervisor.getSchedulerAction(), &scheduler_.action);

    tStatus2 status;
    supervisor.unlinkResources(status);
    supervisor.unreserve(status);
    supervisor.unlink(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(sink_.isBalanced());
}

// The programmable-I/O supervisor keeps its settings when given ones of another class (-89000 in
// place of the status): reserve takes the same primitive and configures it as before. A cancel with
// no primitive reserved, before reserve or after unreserve, reaches nothing and is clean.
TEST_F(tChangeDetection, TheProgIOSupervisorKeepsItsSettingsOverOthersAndCancelsNothingUnreserved) {
    tKDX3ProgIOChangeDetectionSupervisor supervisor;
    auto settings = settingsOf(0xFFFFFFFF, kReadable);
    tStatus2 status;
    supervisor.initialize(&settings, &owner_, status);
    supervisor.link(map_, status);
    ASSERT_EQ(reportOf(status), kClean);
    supervisor.cancel(status);
    EXPECT_EQ(reportOf(status), kClean);
    nQXVEXOR100::tAOImmedTransferSettings other;
    tStatus2 refused;
    supervisor.setSettings(&other, refused);
    EXPECT_EQ(reportOf(refused), (tReport{-89000, "", 0}));
    supervisor.reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(calls(), tCalls{"reserve ChangeDetectionPrim/0 owner"});
    EXPECT_EQ(primitive_.log, tCalls{"configure"});
    EXPECT_EQ(primitive_.getSettings().risingEdgeLines, 0x0Fu);
    supervisor.unreserve(status);
    primitive_.log.clear();
    supervisor.cancel(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(primitive_.log.empty());
    supervisor.unlink(status);
    EXPECT_TRUE(sink_.isBalanced());
}

// A sink that no longer counts the supervisor among its users refuses the release at unreserve: the
// refusal reaches the caller, and the primitive goes back and the sink is let go all the same.
TEST_F(tChangeDetection, TheProgIOUnreserveReportsASinkThatRefusesTheRelease) {
    tKDX3ProgIOChangeDetectionSupervisor supervisor;
    bringUp(supervisor, settingsOf(0xFFFFFFFF, kReadable));
    ASSERT_TRUE(supervisor.isSinkAcquired());
    tStatus2 behind;
    sink_.release(1, behind);
    ASSERT_EQ(reportOf(behind), kClean);
    tStatus2 status;
    supervisor.unlinkResources(status);
    ASSERT_EQ(reportOf(status), kClean);
    supervisor.unreserve(status);
    EXPECT_EQ(reportOf(status), (tReport{-50150, "ven/tSoftwareEventSink", 24}));
    EXPECT_EQ(calls(), tCalls{"release ChangeDetectionPrim/0 owner"});
    EXPECT_EQ(supervisor.getPrimitive(), nullptr);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
    EXPECT_FALSE(supervisor.isSinkAcquired());
    tStatus2 again;
    supervisor.unreserve(again);
    EXPECT_EQ(reportOf(again), kClean);
    EXPECT_EQ(sink_.calls(), (tCalls{"acquire 1", "release 1", "release 1"}));
    supervisor.unlink(again);
    EXPECT_TRUE(sink_.isBalanced());
}

}  // namespace
}  // namespace qxtest
