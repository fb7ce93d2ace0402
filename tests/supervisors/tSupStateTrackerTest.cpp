// The state ladder of the plain tracker: where each action lands by its outcome and the
// participation bits, and what the bits answer.
#include "qxlowt/tActionTransitionScope.h"
#include "qxlowt/tSupStateTracker.h"

#include "qxquarl/status/tStatus2.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace nQXLOWT100;

// A tracker at any state: the ladder is reached by the actions themselves.
void driveTo(tSupStateTracker& tracker, tSupervisorAction action) {
    // Ending an action over a clean status moves the tracker without a begin or the earlier steps:
    // kActionStart alone takes a new tracker to 70. The actions used as starting points land on
    // fixed states, so the participation bits do not affect where a row starts.
    nQXHLOG100::tStatus2 clean;
    tracker.endAction(action, clean);
}

void setFlags(tSupStateTracker& tracker, std::uint32_t flags) {
    nQXHLOG100::tStatus2 status;
    // The cast to eight bits loses nothing here, as the callers pass at most 0x3F.
    tracker.setRequiredActions(true, static_cast<std::uint8_t>(flags), status);
}

// Negative codes are errors and a positive one is a warning, which lands like a success. The
// refusal is kept apart from the plain failure because stop, disarm and uncommit land after a
// failure but stay after a refusal.
enum tOutcome : std::int32_t { kSuccess = 0, kWarning = 4711, kFailure = -7001, kRefused = -50256 };
// The order must match the columns of tLadderRow::lands, since one index is used for both.
constexpr std::array kOutcomes{kSuccess, kWarning, kFailure, kRefused};

// Expected states that are not fixed: the start state, or the landing of stop and disarm by the bits.
constexpr tSupervisorState kStays = -1;
// The markers are negative so that they cannot be mistaken for a real state of the ladder, which
// are positive numbers here.
constexpr tSupervisorState kStopLanding = -2;
constexpr tSupervisorState kDisarmLanding = -3;

// Turns a table entry into the state to expect. For a stop, flags 0x10 give 60, flags 0x01 give
// 50, and flags 0x04 give 40, because the start and stop bits have no say in the landing.
tSupervisorState landing(tSupervisorState expected, tSupervisorState start, std::uint32_t flags) {
    // 0x12 joins the arm bit 0x02 with the disarm bit 0x10, and 0x21 the commit bit 0x01 with the
    // uncommit bit 0x20. One bit of a pair is enough to keep its rung on the way down.
    const bool armOrDisarm = (flags & 0x12) != 0;
    const bool commitOrUncommit = (flags & 0x21) != 0;
    switch (expected) {
    case kStays: return start;
    // The higher rung is tried first: with flags 0x03 a stop lands on 60, while a disarm, which
    // leaves that rung, lands on 50.
    case kStopLanding: return armOrDisarm ? 60 : commitOrUncommit ? 50 : 40;
    case kDisarmLanding: return commitOrUncommit ? 50 : 40;
    default: return expected;
    }
}

struct tLadderRow {
    tSupervisorAction action;
    tSupervisorAction from;  // the action that puts the tracker where the row starts
    // Landing after success, a warning, a failure, a refusal as unsupported (-50256).
    std::array<tSupervisorState, 4> lands;
};

TEST(tSupStateTracker, EachActionLandsByItsOutcomeAndTheParticipationBits) {
    // Forward steps move only on success or a warning. Abort comes down to 40 from the states
    // above it but leaves a tracker at 30 where it is, so it never lifts one up.
    const std::vector<tLadderRow> rows = {
        {kActionInitialize, kActionUnlink, {10, 10, kStays, kStays}},
        {kActionLink, kActionInitialize, {20, 20, kStays, kStays}},
        {kActionReserve, kActionLink, {30, 30, kStays, kStays}},
        {kActionLinkResources, kActionReserve, {40, 40, kStays, kStays}},
        {kActionCommit, kActionLinkResources, {50, 50, kStays, kStays}},
        {kActionArm, kActionCommit, {60, 60, kStays, kStays}},
        {kActionStart, kActionArm, {70, 70, kStays, kStays}},
        // A forward step lands wherever it starts from.
        {kActionCommit, kActionStart, {50, 50, kStays, kStays}},
        {kActionStop, kActionStart, {kStopLanding, kStopLanding, kStopLanding, kStays}},
        {kActionDisarm, kActionArm, {kDisarmLanding, kDisarmLanding, kDisarmLanding, kStays}},
        {kActionDisarm, kActionStart, {kDisarmLanding, kDisarmLanding, kDisarmLanding, kStays}},
        {kActionUncommit, kActionCommit, {40, 40, 40, kStays}},
        {kActionUncommit, kActionStart, {40, 40, 40, kStays}},
        // The life-cycle undo steps always land.
        {kActionUnlinkResources, kActionStart, {30, 30, 30, 30}},
        {kActionUnreserve, kActionStart, {20, 20, 20, 20}},
        {kActionUnlink, kActionStart, {10, 10, 10, 10}},
        {kActionAbort, kActionStart, {40, 40, 40, 40}},
        {kActionAbort, kActionArm, {40, 40, 40, 40}},
        {kActionAbort, kActionCommit, {40, 40, 40, 40}},
        {kActionAbort, kActionLinkResources, {kStays, kStays, kStays, kStays}},
        {kActionAbort, kActionReserve, {kStays, kStays, kStays, kStays}},
        // Commands and unknown codes never move.
        {kActionCommand, kActionStart, {kStays, kStays, kStays, kStays}},
        {255, kActionStart, {kStays, kStays, kStays, kStays}},
        {fourCharacterCode("hhom"), kActionArm, {kStays, kStays, kStays, kStays}},
        {5, kActionCommit, {kStays, kStays, kStays, kStays}},
        {4106, kActionStart, {kStays, kStays, kStays, kStays}},
    };
    for (const tLadderRow& row : rows) {
        // 64 values cover every combination of the six bits, so a bit that wrongly influenced
        // another action's landing would show up.
        for (std::uint32_t flags = 0; flags < 64; ++flags) {
            for (std::size_t outcome = 0; outcome < kOutcomes.size(); ++outcome) {
                SCOPED_TRACE(testing::Message()
                             << "action " << row.action << " after " << row.from << " flags 0x" << std::hex << flags
                             << std::dec << " outcome " << kOutcomes[outcome]);
                // Each combination gets a new tracker, because the state and the bits left by the
                // previous one would change where the row starts.
                tSupStateTracker tracker;
                setFlags(tracker, flags);
                driveTo(tracker, row.from);
                nQXHLOG100::tStatus2 status;
                // The start is read before the outcome is set, as kStays has to be compared with
                // the state the tracker really had.
                const tSupervisorState start = tracker.getState(status);
                // The outcome is in the status before the action begins, so beginAction sees the
                // error too and must not move the tracker where the row says it stays.
                if (kOutcomes[outcome] != kSuccess) status.setCode(kOutcomes[outcome], "qxtest", "ladder", 1);
                tracker.beginAction(row.action, status);
                tracker.endAction(row.action, status);
                // The status may hold an error at this point, so this also shows that the state
                // can be read whatever the status.
                EXPECT_EQ(tracker.getState(status), landing(row.lands[outcome], start, flags));
                EXPECT_EQ(tracker.getFlags(), flags);
            }
        }
    }
}

TEST(tSupStateTracker, EachBitAnswersForItsActionAlone) {
    struct tBit {
        // Pointers to members let one loop run the same checks over all six setter and query
        // pairs.
        void (tSupStateTracker::*set)(bool, nQXHLOG100::tStatus2&);
        bool (tSupStateTracker::*query)(nQXHLOG100::tStatus2&);
        tSupervisorAction action;
        std::uint32_t mask;
    };
    const std::vector<tBit> bits = {
        {&tSupStateTracker::setCommitRequired, &tSupStateTracker::isCommitRequired, kActionCommit, 0x01},
        {&tSupStateTracker::setArmRequired, &tSupStateTracker::isArmRequired, kActionArm, 0x02},
        {&tSupStateTracker::setStartRequired, &tSupStateTracker::isStartRequired, kActionStart, 0x04},
        {&tSupStateTracker::setStopRequired, &tSupStateTracker::isStopRequired, kActionStop, 0x08},
        {&tSupStateTracker::setDisarmRequired, &tSupStateTracker::isDisarmRequired, kActionDisarm, 0x10},
        {&tSupStateTracker::setUncommitRequired, &tSupStateTracker::isUncommitRequired, kActionUncommit, 0x20},
    };
    // These codes have no participation bit, so they must answer false whichever bit is set. 255
    // and 5 stand for codes outside the known actions.
    const std::vector<tSupervisorAction> others = {
        kActionInitialize, kActionReserve, kActionUnreserve, kActionAbort, kActionCommand, 255, 5};
    for (const tBit& bit : bits) {
        SCOPED_TRACE(bit.action);
        tSupStateTracker tracker;
        nQXHLOG100::tStatus2 failed;
        // The same failed status serves twice: the setter must ignore the call made with it, while
        // the query further down must still answer.
        failed.setCode(-7001, "qxtest", "bits", 1);
        (tracker.*bit.set)(true, failed);
        EXPECT_EQ(tracker.getFlags(), 0u) << "a setter does nothing on an error status";

        nQXHLOG100::tStatus2 status;
        (tracker.*bit.set)(true, status);
        EXPECT_EQ(tracker.getFlags(), bit.mask);
        EXPECT_TRUE((tracker.*bit.query)(failed)) << "the queries read the bits whatever the status";
        // Exactly one of the six actions may answer true, which catches a query that reads a
        // neighbour's bit.
        for (const tBit& other : bits)
            EXPECT_EQ(tracker.isActionRequired(other.action, status), other.action == bit.action) << other.action;
        for (const tSupervisorAction code : others) EXPECT_FALSE(tracker.isActionRequired(code, status)) << code;

        // Starting from all bits set shows that the setter clears its own bit alone. For arm, 0x3F
        // without 0x02 leaves 0x3D.
        setFlags(tracker, 0x3F);
        (tracker.*bit.set)(false, status);
        EXPECT_EQ(tracker.getFlags(), 0x3Fu & ~bit.mask);
    }
    tSupStateTracker tracker;
    nQXHLOG100::tStatus2 status;
    tracker.setRequiredActions(true, 0xFF, status);
    EXPECT_EQ(tracker.getFlags(), 0x3Fu) << "only the six bits exist";
    // Passing false clears the given bits and keeps the rest: 0x3F without 0x12 is 0x2D.
    tracker.setRequiredActions(false, 0x12, status);
    EXPECT_EQ(tracker.getFlags(), 0x2Du);
}

// Logs the calls the scope makes, with the status code each one saw.
class tLoggingTracker : public tSupStateTracker {
public:
    void beginAction(tSupervisorAction action, nQXHLOG100::tStatus2& status) override {
        // The entry is written before the base class runs, so it holds the code exactly as the
        // scope passed it. The base call is still needed, because the tests also check the
        // resulting state.
        log.push_back("begin " + std::to_string(action) + " " + std::to_string(status.getCode()));
        tSupStateTracker::beginAction(action, status);
    }
    void endAction(tSupervisorAction action, nQXHLOG100::tStatus2& status) override {
        log.push_back("end " + std::to_string(action) + " " + std::to_string(status.getCode()));
        tSupStateTracker::endAction(action, status);
    }
    std::vector<std::string> log;
};

TEST(tActionTransitionScope, OpensOnACleanStatusAndClosesWithTheStatusAsItStands) {
    tLoggingTracker tracker;
    {
        // The status is declared before the scope and so outlives it. The scope closes at the end
        // of the block and reads the status then, which is why an error set after the opening
        // still reaches endAction.
        nQXHLOG100::tStatus2 status;
        tActionTransitionScope scope(tracker, kActionInitialize, status);
        status.setCode(-7001, "qxtest", "scope", 1);
    }
    // 4096 is the code of kActionInitialize. The begin saw 0 and the end saw -7001, and a failed
    // initialize leaves the tracker in its constructed state.
    EXPECT_EQ(tracker.log, (std::vector<std::string>{"begin 4096 0", "end 4096 -7001"}));
    nQXHLOG100::tStatus2 query;
    EXPECT_EQ(tracker.getState(query), kStateConstructed);

    tracker.log.clear();
    {
        nQXHLOG100::tStatus2 failed;
        failed.setCode(-7002, "qxtest", "scope", 2);
        // The end is still reported although nothing was opened. The state holds because
        // initialize does not land on a failure, whereas the undo steps of the ladder, such as
        // unlink, land even then.
        tActionTransitionScope scope(tracker, kActionInitialize, failed);
    }
    EXPECT_EQ(tracker.log, (std::vector<std::string>{"end 4096 -7002"}))
        << "an operation entered with an error opens nothing and moves nothing";
    nQXHLOG100::tStatus2 status;
    EXPECT_EQ(tracker.getState(status), kStateConstructed);
}

// Command words pack their four letters from the most significant byte down, each letter as an
// unsigned byte: the words the framework sends for the supervisors' commands.
TEST(tSupervisorAction, FourCharacterCodesPackEachLetterInItsOwnByte) {
    // The letters i, n, p and u are 0x69, 0x6E, 0x70 and 0x75, and the first takes the highest
    // byte. The next word differs only in its last letter and so only in the lowest byte.
    EXPECT_EQ(fourCharacterCode("inpu"), 0x696E7075u);
    EXPECT_EQ(fourCharacterCode("inpx"), 0x696E7078u);
    EXPECT_EQ(fourCharacterCode("hhoz"), 0x68686F7Au);
    // 0xE9 is above 0x7F and so is negative where char is signed, yet it must appear as the plain
    // byte E9. The escape ends before the t because t is not a hexadecimal digit.
    EXPECT_EQ(fourCharacterCode("\xE9tat"), 0xE9746174u);
}

}  // namespace
