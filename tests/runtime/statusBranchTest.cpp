// Scoped local statuses: branches over a status handle, and the clean-up status.
#include "support/tBenchTest.h"

#include "qxadub/protons/status/tStatus.h"
#include "qxquarl/status/tStatus2.h"
#include "qxquarl/status/tStatusBranch.h"
#include "qxquarl/status/tStatusRef.h"
#include "qxyorrel/status/tCleanupStatus.h"

#include <cstdint>

namespace {

using nQXHLOG100::tStatus2;
using nQXQuarl000::tStatusBranch;
using nQXQuarl000::tStatusRef;
using nQXYORREL_1_0::nStatus::tCleanupStatus;
using tALStatus = nQXVEXOR100::nQXADUBS100::tStatus;
using tStatusBranches = qxtest::tBenchTest;

void expectLocation(const tStatus2& status, std::int32_t code, const char* component, const char* file,
                    std::uint32_t line) {
    EXPECT_EQ(status.code, code);
    // The handle binds to a writable status only. The cast is harmless here because nothing but
    // queries is called on it.
    const tStatusRef handle(const_cast<tStatus2&>(status));
    EXPECT_STREQ(handle.getComponentName(), component);
    EXPECT_STREQ(handle.getFileName(), file);
    EXPECT_EQ(handle.getLineNumber(), line);
}

TEST_F(tStatusBranches, IntBranchHandsBackABareCode) {
    tStatus2 parent;
    parent.setCode(+50202, "qxvexork", "qxkdx3/tHardwarePollingTimer", 62);
    {
        // The branch copies the parent's code into an int of its own and merges that int back when
        // the scope ends.
        tStatusBranch<int> branch(parent);
        EXPECT_EQ(branch.getStatus(), +50202);
        tStatusRef(branch.getStatus()).setCode(-50150, "qxvexork", "qxkdx3/tBusInterface", 161);
        EXPECT_EQ(parent.code, +50202);  // nothing reaches the parent before the end of the scope
    }
    // An int has no room for a location, so the error arrives without one. The location of the
    // earlier warning is gone as well, since it belonged to the code that was replaced.
    expectLocation(parent, -50150, "", "", 0);
}

TEST_F(tStatusBranches, IntBranchOfAFailedStatusStartsFailedAndKeepsTheFirstError) {
    tStatus2 parent;
    parent.setCode(-50003, "qxvexork", "qxkdx3/tBusInterface", 161);
    {
        tStatusBranch<int> branch(parent);
        EXPECT_EQ(branch.getStatus(), -50003);
        // The branch took over -50003, so the later error is refused just as the parent itself
        // would refuse it.
        EXPECT_FALSE(tStatusRef(branch.getStatus()).setCode(-50005, "qxvexork", "qxkdx3/tAI", 7));
        EXPECT_EQ(branch.getStatus(), -50003);
    }
    // Merging -50003 back into a parent that already holds an error changes nothing, which is why
    // the parent's own location survives the trip through an int.
    expectLocation(parent, -50003, "qxvexork", "qxkdx3/tBusInterface", 161);
}

TEST_F(tStatusBranches, Status2BranchStartsWithTheParentsCodeAndLocation) {
    tStatus2 reported;
    reported.setCode(+50202, "qxvexork", "qxkdx3/tHardwarePollingTimer", 62);
    tALStatus record(tALStatus::kExtended);
    record.setCode(+52012, "qxvexork", "qxadub/protons/serialization/tArrayReader", 143);
    int code = +50002;
    struct tCase {
        tStatusRef parent;
        std::int32_t code;
        const char* file;
        std::uint32_t line;
    };
    // The parents differ in what they can tell a branch: the first two give code and location, the
    // int gives only its code, and the unbound handle makes the branch start from success.
    const tCase cases[] = {
        {reported, +50202, "qxkdx3/tHardwarePollingTimer", 62},
        {record, +52012, "qxadub/protons/serialization/tArrayReader", 143},
        {code, +50002, "", 0},
        {tStatusRef(), 0, "", 0},
    };
    for (const auto& c : cases) {
        // Each branch ends with its loop round, so the merges back into the parents have happened
        // before the checks after the loop.
        tStatusBranch<tStatus2> branch(c.parent);
        const tStatusRef local(branch.getStatus());
        EXPECT_EQ(local.getCode(), c.code) << c.file;
        EXPECT_STREQ(local.getFileName(), c.file);
        EXPECT_EQ(local.getLineNumber(), c.line) << c.file;
    }
    // At the end each parent is as it was: its own code came back, and a warning does not replace itself.
    expectLocation(reported, +50202, "qxvexork", "qxkdx3/tHardwarePollingTimer", 62);
    EXPECT_EQ(record.line, 143u);
    EXPECT_EQ(code, +50002);
}

TEST_F(tStatusBranches, Status2BranchHandsBackCodeAndLocation) {
    const auto live = qxbench::liveAllocations();
    int code = 0;
    {
        // The parent lives in an inner scope so that its description is freed before the
        // allocations are counted at the end.
        tStatus2 parent;
        {
            tStatusBranch<tStatus2> branch(parent);
            branch.getStatus().setCode(-50152, "qxvexork", "qxkdx3/tHardwarePollingTimer", 62);
        }
        expectLocation(parent, -50152, "qxvexork", "qxkdx3/tHardwarePollingTimer", 62);
        {
            // The branch holds a full location, but the parent is an int, so only -50150 crosses
            // over when the scope ends.
            tStatusBranch<tStatus2> branch(code);
            branch.getStatus().setCode(-50150, "qxvexork", "qxkdx3/tBusInterface", 161);
        }
    }
    EXPECT_EQ(code, -50150);
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

TEST_F(tStatusBranches, RecordBranchUsesTheCodeOnlyRecord) {
    tStatus2 parent;
    parent.setCode(+50202, "qxvexork", "qxkdx3/tHardwarePollingTimer", 62);
    {
        tStatusBranch<tALStatus> branch(parent);
        // The local record is the small form without room for a location. The file and line given
        // to setCode below are therefore lost before the merge back.
        EXPECT_EQ(branch.getStatus().size, tALStatus::kCodeOnlySize);
        EXPECT_EQ(branch.getStatus().code, +50202);
        branch.getStatus().setCode(-52007, "qxvexork", "qxadub/quarks/synchronization", 2314);
    }
    expectLocation(parent, -52007, "", "", 0);

    tALStatus record(tALStatus::kExtended);
    {
        // An extended parent does not change this: the branch still works on a code-only record,
        // so the parent's file stays empty.
        tStatusBranch<tALStatus> branch(record);
        branch.getStatus().setCode(-52025, "qxvexork", "qxadub/quarks/synchronization", 2347);
    }
    EXPECT_EQ(record.code, -52025);
    EXPECT_STREQ(record.file, "");
}

TEST_F(tStatusBranches, CleanupStatusRunsFreshAndKeepsTheCallersFirstError) {
    const auto live = qxbench::liveAllocations();
    struct tCase {
        std::int32_t callerCode;  // reported at qxkdx3/tBusInterface 161 when not 0
        std::int32_t code;
        const char* file;
        std::uint32_t line;
    };
    // The clean-up error -50150 gives way to an earlier error of the caller, but replaces a
    // warning or success together with the location.
    const tCase cases[] = {
        {-50003, -50003, "qxkdx3/tBusInterface", 161},
        {+50202, -50150, "qxkdx3/tAI", 400},
        {0, -50150, "qxkdx3/tAI", 400},
    };
    for (const auto& c : cases) {
        tStatus2 caller;
        if (c.callerCode != 0) caller.setCode(c.callerCode, "qxvexork", "qxkdx3/tBusInterface", 161);
        {
            // Unlike a branch, this status starts from 0 whatever the caller holds. The caller's
            // code matters only at the end of the scope, when the two are merged: -50003 stays,
            // +50202 becomes -50150.
            tCleanupStatus<tStatus2> cleanup(caller);
            EXPECT_EQ(cleanup.getStatus().code, 0);  // the clean-up step runs even after an error
            cleanup.getStatus().setCode(-50150, "qxvexork", "qxkdx3/tAI", 400);
        }
        expectLocation(caller, c.code, "qxvexork", c.file, c.line);
    }
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
