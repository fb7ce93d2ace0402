// One merge-rule table run through every kind of status, so that all kinds agree.
#include "support/tBenchTest.h"

#include "qxadub/protons/status/tStatus.h"
#include "qxquarl/status/tStatus2.h"
#include "qxquarl/status/tStatusBranch.h"
#include "qxquarl/status/tStatusConstRef.h"
#include "qxquarl/status/tStatusOps.h"
#include "qxquarl/status/tStatusRef.h"
#include "qxyorrel/status/tCleanupStatus.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

using nQXHLOG100::tStatus2;
using nQXQuarl000::tStatusBranch;
using nQXQuarl000::tStatusConstRef;
using nQXQuarl000::tStatusRef;
using tALStatus = nQXVEXOR100::nQXADUBS100::tStatus;

// One row of the merge rule: the code a status holds, the code that arrives, the code it must hold
// afterwards and whether the arriving one was taken.
struct tRuleCase {
    std::int32_t existing;
    std::int32_t incoming;
    std::int32_t result;
    bool stored;
};

// The rows pair success, error and warning as existing code with the same three as incoming code.
// An incoming 0 is never taken, an error is never replaced, and a warning is replaced only by an
// error.
constexpr tRuleCase kRule[] = {
    {0, 0, 0, false},
    {0, -50150, -50150, true},
    {0, +50202, +50202, true},
    {-50003, 0, -50003, false},
    {-50003, -50005, -50003, false},  // the first error stays
    {-50003, +50202, -50003, false},
    {+50202, 0, +50202, false},
    {+50202, +52012, +50202, false},  // a second warning does not replace the first
    {+50202, -50150, -50150, true},   // a warning gives way to an error
};

// What a kind did with the incoming code: the resulting code, whether the store took it (seen in the
// target's location where the kind keeps one), and what the kind itself answered.
struct tOutcome {
    std::int32_t code;
    bool stored;
    bool answer;
};

// The existing code comes with location "eFile", the incoming one with "nFile".
void seed(tStatus2& status, std::int32_t code, const char* file) {
    if (code != 0) tStatus2::_setCode(&status, code, "e", file, 1, nullptr);
}
std::string where(const tStatus2& status) {
    return status.description != nullptr ? status.description->getFileName() : "<none>";
}
// The fields are written directly, not through setCode, so the set-up does not depend on the rule
// under test. It also lets a record with code 0 carry a file name, which must not reach the target
// when success is merged.
tALStatus extended(std::int32_t code, const char* file) {
    tALStatus record(tALStatus::kExtended);
    record.code = code;
    std::strcpy(record.file, file);
    return record;
}

template <typename tAct> tOutcome onStatus2(std::int32_t existing, tAct act) {
    tStatus2 status;
    seed(status, existing, "eFile");
    const std::string before = where(status);
    const bool answer = act(status);
    const bool stored = where(status) != before;
    return {status.code, stored, answer};
}
// Here the existing file name is set even for code 0, so a store shows as anything other than
// "eFile". That includes the empty name left by a source without a location.
template <typename tAct> tOutcome onRecord(std::int32_t existing, tAct act) {
    tALStatus record = extended(existing, "eFile");
    const bool answer = act(record);
    const bool stored = std::string(record.file) != "eFile";
    return {static_cast<std::int32_t>(record.code), stored, answer};
}
// An int keeps no location, so a store can be seen only as a changed code. This works because no
// row brings in a nonzero code equal to the existing one.
template <typename tAct> tOutcome onCode(std::int32_t existing, tAct act) {
    int code = existing;
    const bool answer = act(code);
    return {code, code != existing, answer};
}

// Pairs a way of reporting with a plain function pointer. The outer lambdas in the table capture
// nothing and so convert to it; the inner ones capture the incoming code and go through the
// template parameter instead.
struct tKind {
    const char* name;
    tOutcome (*run)(std::int32_t existing, std::int32_t incoming);
};

// Entries whose call returns no answer work one out as "the code is now the incoming one and not
// 0". That matches a store in this table: after -50003 <- -50005 the code differs from -50005, so
// the answer is false.
const tKind kKinds[] = {
    {"tStatus2::setCode",
     [](std::int32_t e, std::int32_t n) {
         return onStatus2(e, [n](tStatus2& s) {
             s.setCode(n, "n", "nFile", 2);
             return s.code == n && n != 0;
         });
     }},
    {"tStatus2::setCodeAndDescription",
     [](std::int32_t e, std::int32_t n) {
         return onStatus2(e, [n](tStatus2& s) {
             nQXHLOG100::tStatus2Description description;
             s.setCodeAndDescription(n, &description, "n", "nFile", 2);
             return s.code == n && n != 0;
         });
     }},
    {"tStatus2::assign",
     [](std::int32_t e, std::int32_t n) {
         return onStatus2(e, [n](tStatus2& s) {
             tStatus2 other;
             seed(other, n, "nFile");
             s.assign(other);
             return s.code == n && n != 0;
         });
     }},
    {"tStatusOps<tStatus2>::setCode",
     [](std::int32_t e, std::int32_t n) {
         // This entry passes on the answer of the call itself, so the returned value is tested as
         // well as the resulting code.
         return onStatus2(
             e, [n](tStatus2& s) { return nQXQuarl000::tStatusOps<tStatus2>::setCode(s, n, "n", "nFile", 2); });
     }},
    {"AL record setCode, extended",
     [](std::int32_t e, std::int32_t n) {
         return onRecord(e, [n](tALStatus& r) { return r.setCode(n, "n", "nFile", 2); });
     }},
    {"AL record setCode, code-only",
     [](std::int32_t e, std::int32_t n) {
         // A code-only record has no file name to watch. The code is carried in and out through an
         // int, and a store is judged by the change of that int.
         return onCode(e, [n](int& code) {
             tALStatus record;
             record.code = code;
             const bool answer = record.setCode(n, "n", "nFile", 2);
             code = static_cast<int>(record.code);
             return answer;
         });
     }},
    {"AL record merge",
     [](std::int32_t e, std::int32_t n) {
         return onRecord(e, [n](tALStatus& r) { return r.merge(extended(n, "nFile")); });
     }},
    {"AL record converted into tStatus2",
     [](std::int32_t e, std::int32_t n) {
         return onStatus2(e, [n](tStatus2& s) {
             // The source record holds "nFile" even when its code is 0, so copying the location of
             // a success would show up as a false store.
             nQXVEXOR100::nQXADUBS100::convertToStatus2(extended(n, "nFile"), s);
             return s.code == n && n != 0;
         });
     }},
    {"tStatusRef over tStatus2",
     [](std::int32_t e, std::int32_t n) {
         return onStatus2(e, [n](tStatus2& s) { return tStatusRef(s).setCode(n, "n", "nFile", 2); });
     }},
    {"tStatusRef over int",
     [](std::int32_t e, std::int32_t n) {
         return onCode(e, [n](int& code) { return tStatusRef(code).setCode(n, "n", "nFile", 2); });
     }},
    {"tStatusRef over AL record",
     [](std::int32_t e, std::int32_t n) {
         return onRecord(e, [n](tALStatus& r) { return tStatusRef(r).setCode(n, "n", "nFile", 2); });
     }},
    {"tStatusRef over tStatus2, merge(tStatus2)",
     [](std::int32_t e, std::int32_t n) {
         return onStatus2(e, [n](tStatus2& s) {
             tStatus2 other;
             seed(other, n, "nFile");
             tStatusRef(s).merge(other);
             return s.code == n && n != 0;
         });
     }},
    {"tStatusRef over int, merge(tStatus2)",
     [](std::int32_t e, std::int32_t n) {
         return onCode(e, [n](int& code) {
             tStatus2 other;
             seed(other, n, "nFile");
             tStatusRef(code).merge(other);
             return code == n && n != 0;
         });
     }},
    {"tStatusRef over AL record, merge(AL record)",
     [](std::int32_t e, std::int32_t n) {
         return onRecord(e, [n](tALStatus& r) {
             tStatusRef(r).merge(extended(n, "nFile"));
             return r.code == n && n != 0;
         });
     }},
    {"tStatusRef over tStatus2, merge(AL record)",
     [](std::int32_t e, std::int32_t n) {
         return onStatus2(e, [n](tStatus2& s) {
             tStatusRef(s).merge(extended(n, "nFile"));
             return s.code == n && n != 0;
         });
     }},
    {"tStatusRef over tStatus2, merge(tStatusConstRef over int)",
     [](std::int32_t e, std::int32_t n) {
         return onStatus2(e, [n](tStatus2& s) {
             // The const int selects the read-only handle over a plain code. No file name travels
             // with it, so a store replaces "eFile" by an empty name.
             const int code = n;
             tStatusRef(s).merge(tStatusConstRef(code));
             return s.code == n && n != 0;
         });
     }},
    {"tStatusBranch<int> over tStatus2",
     [](std::int32_t e, std::int32_t n) {
         return onStatus2(e, [n](tStatus2& s) {
             {
                 // The inner scope is needed because the parent changes only when the branch ends.
                 // With +50202 <- -50150 the branch starts at +50202, takes the error and hands it
                 // back without a location.
                 tStatusBranch<int> branch(s);
                 tStatusRef(branch.getStatus()).setCode(n, "n", "nFile", 2);
             }
             return s.code == n && n != 0;
         });
     }},
    {"tStatusBranch<int> over int",
     [](std::int32_t e, std::int32_t n) {
         return onCode(e, [n](int& code) {
             {
                 tStatusBranch<int> branch(code);
                 tStatusRef(branch.getStatus()).setCode(n, "n", "nFile", 2);
             }
             return code == n && n != 0;
         });
     }},
    {"tStatusBranch<tStatus2> over tStatus2",
     [](std::int32_t e, std::int32_t n) {
         return onStatus2(e, [n](tStatus2& s) {
             {
                 // The rule is applied twice, on the way into the branch and on the way back. With
                 // +50202 <- +52012 the branch refuses the second warning, and its own +50202
                 // coming back leaves the parent's location alone.
                 tStatusBranch<tStatus2> branch(s);
                 branch.getStatus().setCode(n, "n", "nFile", 2);
             }
             return s.code == n && n != 0;
         });
     }},
    {"tStatusBranch<AL record> over AL record",
     [](std::int32_t e, std::int32_t n) {
         return onRecord(e, [n](tALStatus& r) {
             {
                 // The branch works on a code-only record, so a stored code comes back with an
                 // empty file name, which still differs from "eFile".
                 tStatusBranch<tALStatus> branch(r);
                 branch.getStatus().setCode(n, "n", "nFile", 2);
             }
             return r.code == n && n != 0;
         });
     }},
    {"tCleanupStatus<tStatus2>",
     [](std::int32_t e, std::int32_t n) {
         return onStatus2(e, [n](tStatus2& s) {
             {
                 // The clean-up status starts from 0 and takes the incoming code even when the
                 // caller holds an error. The rule is then applied by the merge at the end of the
                 // scope: -50003 <- -50005 still leaves -50003.
                 nQXYORREL_1_0::nStatus::tCleanupStatus<tStatus2> cleanup(s);
                 cleanup.getStatus().setCode(n, "n", "nFile", 2);
             }
             return s.code == n && n != 0;
         });
     }},
};

using tMergeRule = qxtest::tBenchTest;

TEST_F(tMergeRule, EveryStatusKindAgrees) {
    const auto live = qxbench::liveAllocations();
    for (const auto& kind : kKinds) {
        for (const auto& row : kRule) {
            // The kind builds its own target for each row, so rows do not influence each other and
            // may be added in whatever order.
            const tOutcome outcome = kind.run(row.existing, row.incoming);
            SCOPED_TRACE(testing::Message() << kind.name << ": " << row.existing << " <- " << row.incoming);
            EXPECT_EQ(outcome.code, row.result);
            EXPECT_EQ(outcome.stored, row.stored);
            // What a kind answers must agree with what it did, so both are compared with the same
            // column.
            EXPECT_EQ(outcome.answer, row.stored);
        }
    }
    EXPECT_EQ(qxbench::liveAllocations(), live);  // every description was freed
}

}  // namespace
