// The composite reserver and linker over recording entries: forward steps in list order with the
// undo of the earlier entries at the first failure, backward steps over every entry with merged
// statuses, and the list operations.
#include "supervisors/toolboxFakes.h"

#include "qxlowt/tMultiLinker.h"
#include "qxlowt/tMultiReserver.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include <qx/ven/iPrimitiveSupervisor.h>

#include <functional>
#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXLOWT100::tMultiLinker;
using nQXLOWT100::tMultiReserver;

// Drives the composites through recording fakes that write their calls into a shared tCallLog, so
// one comparison of logs shows both which entries were reached and in what order. A log string is
// the step's letters followed by the entry's number: "u2" is the release of entry 2. The table
// tests go through runCases, which builds a fresh tThree for each row, applies one composite step
// to it and compares log and status code. The tCompositeList tests work on the list itself, with
// injected allocation failures and with statuses that already hold an error.
class tNoSupervisors final : public nQXVEN100::iPrimitiveSupervisorMap {
public:
    nQXVEN100::iPrimitiveSupervisor* lookup(std::uint32_t, tStatus2&) override { return nullptr; }
};

// Three entries of either kind under one composite, each failing what a case names.
template <class tComposite, class tEntry> struct tThree {
    // Declared before the entries so that it exists when they are given it and outlives them. All
    // three record into this one object, which is what makes the order across entries visible.
    tCallLog log;
    tEntry entries[3] = {{1, log}, {2, log}, {3, log}};
    // Holds the addresses of the entries above, so a copied tThree would have a composite that
    // still points into the source object.
    tComposite composite;
    explicit tThree(std::vector<std::set<std::string>> fails = {}) {
        tStatus2 status;
        for (int i = 0; i < 3; ++i) {
            // A row may name fewer than three sets: {{}, {"r"}} makes only entry 2 fail, and entry
            // 3 keeps its default.
            if (i < static_cast<int>(fails.size())) entries[i].fails = fails[i];
            composite.add(&entries[i], status);
        }
        EXPECT_EQ(status.getCode(), 0);
    }
};
using tReservers = tThree<tMultiReserver, tRecordingReserver>;
using tLinkers = tThree<tMultiLinker, tRecordingLinker>;

struct tCase {
    const char* name;
    std::vector<std::set<std::string>> fails;  // per entry
    tCallLog log;
    std::int32_t code;
};

// Only the callback chosen by linkers is called, so callers pass nullptr for the other; calling an
// empty std::function would throw.
void runCases(const std::vector<tCase>& cases, const std::function<void(tReservers&, tStatus2&)>& onReservers,
              const std::function<void(tLinkers&, tStatus2&)>& onLinkers, bool linkers) {
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tCallLog log;
        if (linkers) {
            tLinkers three(c.fails);
            onLinkers(three, status);
            // Copied out because three, and the log inside it, ends with this block.
            log = three.log;
        } else {
            tReservers three(c.fails);
            onReservers(three, status);
            log = three.log;
        }
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(status.getCode(), c.code);
    }
}

TEST(tMultiReserver, ReserveStopsAtTheFirstFailureAndReleasesTheEntriesBeforeIt) {
    // In the last row entry 3 refuses, so entries 2 and 1 are undone although the status already
    // holds an error. The undo of entry 1 fails as well, yet the code stays that of entry 3. The
    // entry that failed is not undone itself: there is no "u3".
    const std::vector<tCase> cases = {
        {"all reserve", {}, {"r1", "r2", "r3"}, 0},
        {"the first fails", {{"r"}}, {"r1"}, codeOfEntry(1)},
        {"the second fails", {{}, {"r"}}, {"r1", "r2", "u1"}, codeOfEntry(2)},
        {"the third fails, and an undo fails too",
         {{"u"}, {}, {"r"}},
         {"r1", "r2", "r3", "u2", "u1"},
         codeOfEntry(3)},
    };
    runCases(
        cases, [](tReservers& t, tStatus2& s) { t.composite.reserveResource(s); }, nullptr, false);
}

TEST(tMultiReserver, ReleaseReachesEveryEntryLastFirstAndKeepsTheFirstError) {
    // The first error is the first in call order, not in list order: entry 3 is released before
    // entry 1, so its code is the one kept.
    const std::vector<tCase> cases = {
        {"all release", {}, {"u3", "u2", "u1"}, 0},
        {"the middle fails", {{}, {"u"}}, {"u3", "u2", "u1"}, codeOfEntry(2)},
        {"the last and the first fail: the last's error stays",
         {{"u"}, {}, {"u"}},
         {"u3", "u2", "u1"},
         codeOfEntry(3)},
    };
    runCases(
        cases, [](tReservers& t, tStatus2& s) { t.composite.releaseResource(s); }, nullptr, false);
}

TEST(tMultiLinker, LinkAndLinkResourceUndoTheirPredecessorsInReverse) {
    tNoSupervisors map;
    // With entry 2 failing, the log ends in "x1": entry 3 is not reached and entry 2 gets no
    // unlink.
    runCases(
        {
            {"link, the second fails", {{}, {"l"}}, {"l1", "l2", "x1"}, codeOfEntry(2)},
            {"link, all", {}, {"l1", "l2", "l3"}, 0},
        },
        nullptr, [&](tLinkers& t, tStatus2& s) { t.composite.link(map, s); }, true);
    runCases(
        {
            {"link resources, the third fails",
             {{}, {}, {"lr"}},
             {"lr1", "lr2", "lr3", "ur2", "ur1"},
             codeOfEntry(3)},
            {"link resources, the first fails", {{"lr"}}, {"lr1"}, codeOfEntry(1)},
        },
        nullptr, [](tLinkers& t, tStatus2& s) { t.composite.linkResource(s); }, true);
}

TEST(tMultiLinker, UnlinkStepsReachEveryEntryLastFirst) {
    // "ur1" after the failing "ur2" shows that an error raised during the walk does not end it,
    // unlike an error present on entry.
    runCases(
        {{"unlink resources, the middle fails", {{}, {"ur"}}, {"ur3", "ur2", "ur1"}, codeOfEntry(2)}}, nullptr,
        [](tLinkers& t, tStatus2& s) { t.composite.unlinkResource(s); }, true);
    runCases(
        {{"unlink, the first fails", {{"x"}}, {"x3", "x2", "x1"}, codeOfEntry(1)}}, nullptr,
        [](tLinkers& t, tStatus2& s) { t.composite.unlink(s); }, true);
}

// An error status on entry reaches no entry, in either direction.
TEST(tMultiReserver, AnIncomingErrorCallsNoEntry) {
    tReservers reservers;
    tLinkers linkers;
    tNoSupervisors map;
    tStatus2 status;
    // The same status goes through all six calls below. The entries are present and set to
    // succeed, so an empty log can only mean that the composites held back.
    status.setCode(-7, "qxvexork", "test", 1);
    reservers.composite.reserveResource(status);
    reservers.composite.releaseResource(status);
    linkers.composite.link(map, status);
    linkers.composite.linkResource(status);
    linkers.composite.unlinkResource(status);
    linkers.composite.unlink(status);
    EXPECT_EQ(reservers.log, tCallLog{});
    EXPECT_EQ(linkers.log, tCallLog{});
    EXPECT_EQ(status.getCode(), -7);
}

// The list: a list that could not grow is reported by checkAllocation (the reserver's with its
// location, the linker's without), a null entry is refused, at answers null beyond the count, an
// error status counts nothing.
class tCompositeList : public tLeakCheckedTest {};

TEST_F(tCompositeList, AddCountAtClearAndAFailedGrowth) {
    tCallLog log;
    tRecordingReserver reserver(1, log);
    tRecordingLinker linker(1, log);
    auto reservers = std::make_unique<tMultiReserver>();
    auto linkers = std::make_unique<tMultiLinker>();
    tStatus2 status;
    reservers->add(&reserver, status);
    linkers->add(&linker, status);
    EXPECT_EQ(reservers->getCount(status), 1u);
    EXPECT_EQ(reservers->at(0), &reserver);
    EXPECT_EQ(reservers->at(1), nullptr);
    EXPECT_EQ(linkers->at(0), &linker);
    EXPECT_EQ(linkers->at(1), nullptr);
    reservers->add(nullptr, status);
    // The name and number are the location carried by the report, so they have to follow the place
    // in tMultiReserver that raises it.
    expectReport(status, -50004, "qxlowt/tMultiReserver", 61);
    // Without this the linker's add would see the reserver's error and do nothing.
    status.clear();
    linkers->add(nullptr, status);
    expectReport(status, -50004, "qxlowt/tMultiLinker", 58);
    status.clear();

    // Relies on the second add having to allocate: a list with room to spare would take the entry,
    // and the count below would be 2. The fault is armed again for the linker's add.
    qxbench::failNthAllocation(1);
    reservers->add(&reserver, status);
    qxbench::failNthAllocation(1);
    linkers->add(&linker, status);
    // Leaves no armed fault behind to strike an allocation in the checks that follow.
    qxbench::clearAllocationFaults();
    EXPECT_EQ(status.getCode(), 0);  // add itself does not report
    EXPECT_EQ(reservers->getCount(status), 1u);
    EXPECT_EQ(linkers->getCount(status), 1u);
    // The list remembers the failed growth until it is asked here.
    reservers->checkAllocation(status);
    expectReport(status, -50352, "qxlowt/tMultiReserver", 93);
    // On an error status the lists count nothing.
    EXPECT_EQ(reservers->getCount(status), 0u);
    EXPECT_EQ(linkers->getCount(status), 0u);
    // Cleared so that the -50352 expected next is the linker's own and not left over from the
    // reserver.
    status.clear();
    linkers->checkAllocation(status);
    EXPECT_EQ(reportOf(status), (tReport{-50352, "", 0}));
    status.clear();

    reservers->clear(status);
    linkers->clear(status);
    EXPECT_EQ(reservers->getCount(status), 0u);
    EXPECT_EQ(linkers->getCount(status), 0u);
    reservers->reserveResource(status);
    // An entry left in the list would have logged "r1". The log has been empty since the start, so
    // adding, counting and clearing call no entry either.
    EXPECT_EQ(log, tCallLog{});
}

// On an error status add appends nothing and clear keeps the entries: the list stays as it was.
TEST_F(tCompositeList, AnErrorStatusNeitherAddsNorClears) {
    tCallLog log;
    tRecordingReserver first(1, log), second(2, log);
    tRecordingLinker linker(1, log);
    tMultiReserver reservers;
    tMultiLinker linkers;
    tStatus2 status;
    reservers.add(&first, status);
    linkers.add(&linker, status);
    // Kept apart from status because getCount answers 0 under an error; the counts below need a
    // clean status to prove anything.
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    reservers.add(&second, failed);
    linkers.add(&linker, failed);
    EXPECT_EQ(reservers.getCount(status), 1u);
    EXPECT_EQ(linkers.getCount(status), 1u);
    reservers.clear(failed);
    linkers.clear(failed);
    EXPECT_EQ(reservers.getCount(status), 1u);
    EXPECT_EQ(linkers.getCount(status), 1u);
    EXPECT_EQ(reservers.at(0), &first);
    EXPECT_EQ(linkers.at(0), &linker);
    EXPECT_EQ(status.getCode(), 0);
    // Four refused calls later the error still has its own code and location, so none of them
    // replaced it.
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
}

}  // namespace
}  // namespace qxtest
