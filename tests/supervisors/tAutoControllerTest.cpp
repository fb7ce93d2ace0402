// The three control forms and abort over recording primitives: which primitives each action
// reaches, in which order it undoes, what it reports and where the state lands.
#include "support/tRecordingPrimitive.h"
#include "support/tReport.h"

#include "broker/brokerClass.h"
#include "qxlowt/abortSupervisor.h"
#include "qxlowt/tAutoController.h"
#include "qxlowt/tSupStateTracker.h"

#include <qx/ven/iPrimitiveSupervisor.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace nQXLOWT100;
using qxtest::expectReport;
using qxtest::tCallLog;
using qxtest::tRecordingPrimitive;
using tStatus2 = nQXHLOG100::tStatus2;

// Runs the controller's three forms and the abort against primitives that write each call to a
// shared log. A test puts a supervisor directly into a state with a set of participating actions,
// optionally makes a primitive or the tracker fail, then calls control or abort. The result is
// read in three places: the log shows which primitives were reached and in what order, the status
// shows the report, and the tracker shows the state. The states seen here are 30 after reserve, 40
// after link resources, 50 after commit, 60 after arm and 70 after start.
constexpr std::int32_t kPrimitiveFailure = -7001;
constexpr const char* kOwnSource = "qxtest/tLadderSupervisor";
constexpr std::uint32_t kUnsupportedLine = 199;
constexpr std::uint32_t kNoPrimitivesLine = 77;
// One participation bit for each action: commit 0x01, arm 0x02, start 0x04, stop 0x08, disarm 0x10
// and uncommit 0x20. Clearing a bit takes that action out, so 0x1F is everything but uncommit.
constexpr std::uint32_t kAllSix = 0x3F;

// Selects the controller function that control calls. The first two forms drive just the first
// primitive of the list, while kFanOut gets the whole list.
enum class tForm { kWithUndo, kWithoutUndo, kFanOut };

// The tracker of the module, except that opening the action it is told to refuse reports -7010.
class tRefusingTracker : public tSupStateTracker {
public:
    void beginAction(tSupervisorAction action, tStatus2& status) override {
        // The refusal enters the status before the base opens the action, so the base is called
        // with an error already present. For an action that does not match, the call goes through
        // unchanged.
        if (action == refused) status.setCode(-7010, "qxtest", "tRefusingTracker", 1);
        tSupStateTracker::beginAction(action, status);
    }
    tSupervisorAction refused = UINT32_MAX;  // no action
};

// A ladder supervisor over recording primitives, in one of the three control forms.
class tLadderSupervisor : public nQXVEN100::iPrimitiveSupervisor {
    QX_BROKER_CLASS(tLadderSupervisor, ::nQXVEN100::iPrimitiveSupervisor)
public:
    tLadderSupervisor(tForm form, std::size_t primitives) : form_(form) {
        // Primitives are numbered from 1 in the log: with four of them, "c2" is a commit that
        // reached the second one. The list holds plain pointers to objects that owned_ keeps
        // alive.
        for (std::size_t i = 0; i < primitives; ++i) {
            owned_.push_back(std::make_unique<tRecordingPrimitive>(log, std::to_string(i + 1)));
            list_.push_back(owned_.back().get());
        }
    }

    // Puts the supervisor where the state stands after the action, with the bits given.
    void place(std::uint32_t flags, tSupervisorAction reached) {
        tStatus2 status;
        // The cast to eight bits loses nothing, since the six participation bits end at 0x20.
        tracker.setRequiredActions(true, static_cast<std::uint8_t>(flags), status);
        // Ending an action that was not begun moves the state without reaching a primitive, so the
        // log is still empty when the test acts. Ending kActionArm, for example, leaves the state
        // at 60.
        tracker.endAction(reached, status);
    }
    tSupervisorState state() {
        // The query gets a status of its own, so reading the state cannot disturb the one a test
        // is about to check.
        tStatus2 status;
        return tracker.getState(status);
    }
    // The number counts from 1 as in the log, so it must lie between 1 and the number of
    // primitives made; 0 would wrap around in the subtraction.
    tRecordingPrimitive& primitive(std::size_t number) { return *owned_[number - 1]; }
    // Clears just the list entry. The object stays in owned_, and primitive() still returns it.
    void removePrimitive(std::size_t number) { list_[number - 1] = nullptr; }

    // The steps from here to unlink are empty because the tests set the state through place
    // instead of walking up from initialize.
    void initialize(nQXVEN100::iPrimitiveSettings*, nQXVEN100::iSupervisorOwner*, tStatus2&) override {}
    void setSettings(nQXVEN100::iPrimitiveSettings*, tStatus2&) override {}
    void link(nQXVEN100::iPrimitiveSupervisorMap&, tStatus2&) override {}
    void reserve(tStatus2&) override {}
    void linkResources(tStatus2&) override {}
    void unlinkResources(tStatus2&) override {}
    void unreserve(tStatus2&) override {}
    void unlink(tStatus2&) override {}
    void control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in, nQXVEN100::iControlParameterBlock* out,
                 tStatus2& status) override {
        using tController = tAutoController<tRecordingPrimitive>;
        const tControlSource where{nQXQuarl000::tReportSource(kOwnSource), kUnsupportedLine, kNoPrimitivesLine};
        // With no commands of its own, the supervisor has nothing to offer for a code that is no
        // action, and such a code ends in the unsupported report.
        tNoCommands none;
        // An empty list has no element 0 to read, so the single forms get a null pointer and
        // report the missing object themselves.
        tRecordingPrimitive* first = list_.empty() ? nullptr : list_[0];
        switch (form_) {
        case tForm::kWithUndo:
            tController::controlWithUndo(tracker, first, code, in, out, none, where, status);
            break;
        case tForm::kWithoutUndo:
            tController::controlWithoutUndo(tracker, first, code, in, out, none, where, status);
            break;
        case tForm::kFanOut:
            tController::controlFanOut(tracker, list_.data(), list_.size(), code, in, out, none, where, status);
            break;
        }
    }
    void cancel(tStatus2&) override {}
    void abort(tStatus2& status) override { abortSupervisor(*this, tracker, status); }

    // Declared before owned_ and therefore destroyed after the primitives that write to it.
    tCallLog log;
    tRefusingTracker tracker;

private:
    tForm form_;
    std::vector<std::unique_ptr<tRecordingPrimitive>> owned_;
    std::vector<tRecordingPrimitive*> list_;
};

void expectPrimitiveFailure(const tStatus2& status) {
    // Compares code, source and line together, so an error with the right code from another place
    // does not pass. This is the report of a failOn call that names no code.
    EXPECT_EQ(qxtest::reportOf(status), (qxtest::tReport{kPrimitiveFailure, "tRecordingPrimitive", 1}));
}

// One row of the fan-out table: failingOperation is the log letter of the operation that fails,
// and lands is the state expected afterwards.
struct tFanOutCase {
    const char* what;
    tSupervisorAction action;
    tSupervisorAction reached;  // where the state stands before
    std::uint32_t flags;
    char failingOperation;
    std::size_t failingPrimitive;
    tCallLog log;
    tSupervisorState lands;
};

TEST(tAutoController, FanOutStopsAtTheFirstFailureAndUndoesInReverseButUncommitReachesAll) {
    // In the first row the third commit fails, so it is logged but not undone: u2 and u1 follow,
    // c4 does not appear, and the state stays 40. Without the uncommit bit (0x1F) the same failure
    // leaves the first two committed. A failing stop or disarm ends the round at that primitive,
    // yet the state still steps down, to 60 or 50. Uncommit goes on through all four, in list
    // order.
    const std::vector<tFanOutCase> cases = {
        {"commit, third fails",
         kActionCommit,
         kActionLinkResources,
         kAllSix,
         'c',
         3,
         {"c1", "c2", "c3", "u2", "u1"},
         40},
        {"arm, third fails", kActionArm, kActionCommit, kAllSix, 'a', 3, {"a1", "a2", "a3", "d2", "d1"}, 50},
        {"start, second fails", kActionStart, kActionArm, kAllSix, 's', 2, {"s1", "s2", "t1"}, 60},
        {"commit fails, uncommit does not take part",
         kActionCommit,
         kActionLinkResources,
         0x1F,
         'c',
         3,
         {"c1", "c2", "c3"},
         40},
        {"first commit fails", kActionCommit, kActionLinkResources, kAllSix, 'c', 1, {"c1"}, 40},
        {"uncommit, third fails", kActionUncommit, kActionCommit, kAllSix, 'u', 3, {"u1", "u2", "u3", "u4"}, 40},
        {"uncommit, first fails", kActionUncommit, kActionCommit, kAllSix, 'u', 1, {"u1", "u2", "u3", "u4"}, 40},
        {"stop, second fails", kActionStop, kActionStart, kAllSix, 't', 2, {"t1", "t2"}, 60},
        {"disarm, third fails", kActionDisarm, kActionArm, kAllSix, 'd', 3, {"d1", "d2", "d3"}, 50},
    };
    for (const tFanOutCase& c : cases) {
        SCOPED_TRACE(c.what);
        tLadderSupervisor supervisor(tForm::kFanOut, 4);
        supervisor.place(c.flags, c.reached);
        supervisor.primitive(c.failingPrimitive).failOn(c.failingOperation);
        tStatus2 status;
        supervisor.control(c.action, nullptr, nullptr, status);
        EXPECT_EQ(supervisor.log, c.log);
        expectPrimitiveFailure(status);
        EXPECT_EQ(supervisor.state(), c.lands);
    }
}

TEST(tAutoController, FanOutKeepsTheFirstUncommitErrorAndAWarningOfTheCaller) {
    tLadderSupervisor supervisor(tForm::kFanOut, 4);
    supervisor.place(kAllSix, kActionCommit);
    // Two primitives fail with different codes, so the check can tell the first error from the
    // last: -7002 must survive the later -7004.
    supervisor.primitive(2).failOn('u', -7002);
    supervisor.primitive(4).failOn('u', -7004);
    tStatus2 status;
    supervisor.control(kActionUncommit, nullptr, nullptr, status);
    EXPECT_EQ(status.getCode(), -7002);

    tLadderSupervisor succeeding(tForm::kFanOut, 2);
    succeeding.place(kAllSix, kActionLinkResources);
    tStatus2 warned;
    // A positive code is a warning: it neither keeps the commits from running nor gives way to a
    // success, and the state still moves from 40 to 50.
    warned.setCode(4711, "qxtest", "caller", 1);
    succeeding.control(kActionCommit, nullptr, nullptr, warned);
    EXPECT_EQ(succeeding.log, (tCallLog{"c1", "c2"}));
    EXPECT_EQ(warned.getCode(), 4711);
    EXPECT_EQ(succeeding.state(), 50);
}

TEST(tAutoController, AnActionThatDoesNotTakePartTouchesNothingAndLeavesTheState) {
    struct tAction {
        tSupervisorAction action;
        std::uint32_t bit;
        tSupervisorAction reached;
    };
    // Each row names an action, its participation bit and the action after which the state stands.
    // Disarm and uncommit are tried from 70, so a wrong step down to 50 or 40 would show.
    const std::vector<tAction> actions = {
        {kActionCommit, 0x01, kActionLinkResources},
        {kActionArm, 0x02, kActionCommit},
        {kActionStart, 0x04, kActionArm},
        {kActionStop, 0x08, kActionStart},
        {kActionDisarm, 0x10, kActionStart},
        {kActionUncommit, 0x20, kActionStart},
    };
    for (const tForm form : {tForm::kWithUndo, tForm::kWithoutUndo, tForm::kFanOut}) {
        for (const auto& [action, bit, reached] : actions) {
            SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << " action " << action);
            tLadderSupervisor supervisor(form, 3);
            // Leaves out just the bit under test: for commit, 0x3F without 0x01 gives 0x3E.
            supervisor.place(kAllSix & ~bit, reached);
            // Read rather than written out, because the rows start from different states, 40 to
            // 70.
            const tSupervisorState before = supervisor.state();
            tStatus2 status;
            supervisor.control(action, nullptr, nullptr, status);
            EXPECT_TRUE(supervisor.log.empty());
            expectReport(status, -50256, kOwnSource, kUnsupportedLine);
            EXPECT_EQ(supervisor.state(), before);
        }
        SCOPED_TRACE("a code that is no action");
        tLadderSupervisor supervisor(form, 3);
        supervisor.place(kAllSix, kActionStart);
        for (const tSupervisorAction code : {5u, 255u, 4102u, 4103u, 4105u}) {
            // A fresh status for each code; an error kept from the previous code would hide what
            // this one reports.
            tStatus2 status;
            supervisor.control(code, nullptr, nullptr, status);
            expectReport(status, -50256, kOwnSource, kUnsupportedLine);
        }
        EXPECT_TRUE(supervisor.log.empty());
        EXPECT_EQ(supervisor.state(), 70);
    }
}

TEST(tAutoController, SingleFormsDriveTheirPrimitiveAndLandByTheOutcome) {
    for (const tForm form : {tForm::kWithUndo, tForm::kWithoutUndo}) {
        SCOPED_TRACE(static_cast<int>(form));
        tLadderSupervisor supervisor(form, 1);
        supervisor.place(kAllSix, kActionLinkResources);
        tStatus2 status;
        // The three actions share one status. An error in one would keep the next from the
        // primitive, so a single check after the loop covers them all.
        for (const tSupervisorAction action : {kActionCommit, kActionArm, kActionStart})
            supervisor.control(action, nullptr, nullptr, status);
        EXPECT_TRUE(status.isSuccess());
        EXPECT_EQ(supervisor.state(), 70);

        // A failed undo still steps down; a refusal as unsupported by the primitive does not.
        supervisor.primitive(1).failOn('t', -50256);
        supervisor.control(kActionStop, nullptr, nullptr, status);
        EXPECT_EQ(status.getCode(), -50256);
        EXPECT_EQ(supervisor.state(), 70);
        status.clear();
        supervisor.primitive(1).failOn('t');
        supervisor.control(kActionStop, nullptr, nullptr, status);
        expectPrimitiveFailure(status);
        EXPECT_EQ(supervisor.state(), 60);
        // Without the clear, the stop's error would keep disarm and uncommit from reaching the
        // primitive.
        status.clear();
        supervisor.control(kActionDisarm, nullptr, nullptr, status);
        supervisor.control(kActionUncommit, nullptr, nullptr, status);
        EXPECT_TRUE(status.isSuccess());
        EXPECT_EQ(supervisor.state(), 40);
        supervisor.primitive(1).failOn('c');
        supervisor.control(kActionCommit, nullptr, nullptr, status);
        expectPrimitiveFailure(status);
        EXPECT_EQ(supervisor.state(), 40) << "a failed commit stays";
        // The status still holds the failed commit's error. The log therefore ends with the second
        // c1 and has no second a1; its two t1 entries are the refused stop and the failed one.
        supervisor.control(kActionArm, nullptr, nullptr, status);
        EXPECT_EQ(supervisor.log, (tCallLog{"c1", "a1", "s1", "t1", "t1", "d1", "u1", "c1"}))
            << "nothing reaches the primitive once the status holds an error";
    }
}

TEST(tAutoController, WithoutAPrimitiveEachFormReportsAMissingObject) {
    for (const tForm form : {tForm::kWithUndo, tForm::kWithoutUndo}) {
        tLadderSupervisor supervisor(form, 0);
        supervisor.place(kAllSix, kActionLinkResources);
        tStatus2 status;
        supervisor.control(kActionCommit, nullptr, nullptr, status);
        expectReport(status, -50004, "qxlowt/tAutoController", 30);
        EXPECT_EQ(supervisor.state(), 40);
    }
    tLadderSupervisor empty(tForm::kFanOut, 0);
    empty.place(kAllSix, kActionLinkResources);
    tStatus2 status;
    empty.control(kActionCommit, nullptr, nullptr, status);
    expectReport(status, -50004, kOwnSource, kNoPrimitivesLine);

    // A gap further down the list is reported for that entry, and what went before is undone.
    tLadderSupervisor gap(tForm::kFanOut, 3);
    gap.place(kAllSix, kActionLinkResources);
    // The list is now primitive 1, a gap, primitive 3. Commit reaches the first, meets the gap,
    // undoes the first and stops, so c3 is missing from the log.
    gap.removePrimitive(2);
    status.clear();
    gap.control(kActionCommit, nullptr, nullptr, status);
    expectReport(status, -50004, "qxlowt/tAutoController", 30);
    EXPECT_EQ(gap.log, (tCallLog{"c1", "u1"}));
    EXPECT_EQ(gap.state(), 40);
}

// No failing operation is named in the row, because the test makes all three undos fail.
struct tAbortCase {
    tSupervisorAction reached;
    std::uint32_t flags;
    tCallLog log;
    tSupervisorState lands;
};

TEST(abortSupervisor, RunsTheParticipatingUndosFromWhereTheStateStandsEvenWhenEachFails) {
    // The state decides where the undos begin and the bits decide which of them run. From 70 with
    // 0x07 | 0x20, stop and disarm are passed over and only u1 is logged. The state ends at 40
    // even when no undo takes part, but a supervisor that stands at 30 is not lifted to 40.
    const std::vector<tAbortCase> cases = {
        {kActionStart, kAllSix, {"t1", "d1", "u1"}, 40},
        {kActionArm, kAllSix, {"d1", "u1"}, 40},
        {kActionCommit, kAllSix, {"u1"}, 40},
        {kActionLinkResources, kAllSix, {}, 40},
        {kActionReserve, kAllSix, {}, 30},
        {kActionStart, 0x07 | 0x20, {"u1"}, 40},
        {kActionStart, 0x07 | 0x08, {"t1"}, 40},
        {kActionStart, 0x07, {}, 40},
    };
    for (const tForm form : {tForm::kWithUndo, tForm::kWithoutUndo, tForm::kFanOut}) {
        for (const tAbortCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << " after " << c.reached
                                            << " flags 0x" << std::hex << c.flags);
            tLadderSupervisor supervisor(form, 1);
            supervisor.place(c.flags, c.reached);
            // Stop fails with -7003, disarm and uncommit with -7004. After t1, d1, u1 the status
            // must hold -7003, which shows that later failures do not replace the first.
            for (const char undo : {'t', 'd', 'u'}) supervisor.primitive(1).failOn(undo, undo == 't' ? -7003 : -7004);
            tStatus2 status;
            supervisor.abort(status);
            EXPECT_EQ(supervisor.log, c.log);
            EXPECT_EQ(supervisor.state(), c.lands);
            EXPECT_EQ(status.getCode(), c.log.empty()           ? 0
                                        : c.log.front() == "t1" ? -7003
                                                                : -7004)
                << "the first undo's error";
        }
    }
    tLadderSupervisor entered(tForm::kWithUndo, 1);
    entered.place(kAllSix, kActionStart);
    tStatus2 failed;
    // The same supervisor without this error would log t1, d1 and u1 and land at 40.
    failed.setCode(-7009, "qxtest", "caller", 1);
    entered.abort(failed);
    EXPECT_TRUE(entered.log.empty());
    EXPECT_EQ(entered.state(), 70) << "an abort entered with an error does nothing";
}

// A tracker that refuses to open the action: neither control nor abort reaches a primitive (not
// even an undo, which would run on a status of its own), and the refusal is what the caller sees.
TEST(tAutoController, AnActionTheTrackerRefusesToOpenReachesNoPrimitive) {
    for (const tForm form : {tForm::kWithUndo, tForm::kWithoutUndo, tForm::kFanOut}) {
        for (const tSupervisorAction refused : {kActionUncommit, kActionAbort}) {
            SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form) << " refusing " << refused);
            tLadderSupervisor supervisor(form, 2);
            // Standing at 70 with all six bits set, both calls would have undos to run, so an
            // empty log can only come from the refusal.
            supervisor.place(kAllSix, kActionStart);
            supervisor.tracker.refused = refused;
            tStatus2 status;
            if (refused == kActionAbort) supervisor.abort(status);
            else supervisor.control(refused, nullptr, nullptr, status);
            EXPECT_TRUE(supervisor.log.empty());
            // The source is compared as well as the code: the caller must get the tracker's own
            // report, not one put in its place by control or abort.
            EXPECT_EQ(qxtest::reportOf(status), (qxtest::tReport{-7010, "tRefusingTracker", 1}));
        }
    }
}

TEST(abortSupervisor, StopsWhatARefusedDisarmLeftRunning) {
    tLadderSupervisor supervisor(tForm::kWithoutUndo, 1);
    // 0x3F without 0x10 is 0x2F: stop and uncommit take part, disarm does not.
    supervisor.place(kAllSix & ~0x10u, kActionStart);
    tStatus2 status;
    supervisor.control(kActionDisarm, nullptr, nullptr, status);
    EXPECT_EQ(status.getCode(), -50256);
    EXPECT_EQ(supervisor.state(), 70) << "the primitive still runs";
    // Needed before the abort, which does nothing when entered with an error.
    status.clear();
    supervisor.abort(status);
    // Abort works from the state, still 70 after the refused disarm, so it begins with the stop.
    // Disarm is passed over for its missing bit, and uncommit follows.
    EXPECT_EQ(supervisor.log, (tCallLog{"t1", "u1"}));
    EXPECT_TRUE(status.isSuccess());
    EXPECT_EQ(supervisor.state(), 40);
}

}  // namespace
