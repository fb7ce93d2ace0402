// The reservation scope over a recording reserver: it reserves on a clean status and gives back what
// it reserved when the operation ends with an error, or always when asked to.
#include "supervisors/toolboxFakes.h"

#include "qxlowt/tReservationScope.h"

#include <gtest/gtest.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

TEST(tReservationScope, ReleasesWhatItReservedOnAnErrorOrAlways) {
    struct tCase {
        const char* name;
        bool errorBefore;  // the status holds an error when the scope opens
        bool reserveFails;
        bool errorInside;  // the operation fails while the scope is open
        bool releaseAlways;
        tCallLog log;
    };
    const tCase cases[] = {
        {"clean operation", false, false, false, false, {"r1"}},
        {"clean operation, release always", false, false, false, true, {"r1", "u1"}},
        {"the operation fails", false, false, true, false, {"r1", "u1"}},
        {"the reservation fails: nothing to give back", false, true, false, true, {"r1"}},
        {"an error before: nothing happens", true, false, false, true, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tCallLog log;
        tRecordingReserver reserver(1, log);
        reserver.fails.insert("u");  // a failing release stays inside the scope
        if (c.reserveFails) reserver.fails.insert("r");
        tStatus2 status;
        if (c.errorBefore) status.setCode(-7, "qxvexork", "test", 9);
        {
            nQXLOWT100::tReservationScope scope(&reserver, status, c.releaseAlways);
            EXPECT_EQ(scope.isReserved(), !c.errorBefore && !c.reserveFails);
            if (c.errorInside) status.setCode(-8, "qxvexork", "test", 10);
        }
        EXPECT_EQ(log, c.log);
        const std::int32_t expected = c.errorBefore ? -7 : c.reserveFails ? codeOfEntry(1) : c.errorInside ? -8 : 0;
        EXPECT_EQ(status.getCode(), expected);
    }
}

// Without a reserver the scope reserves nothing and gives nothing back, whatever the operation did.
TEST(tReservationScope, WithoutAReserverNothingHappens) {
    for (const bool releaseAlways : {false, true}) {
        for (const bool errorInside : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "release always " << releaseAlways << ", error inside " << errorInside);
            tStatus2 status;
            {
                nQXLOWT100::tReservationScope scope(nullptr, status, releaseAlways);
                EXPECT_FALSE(scope.isReserved());
                EXPECT_EQ(status.getCode(), 0);
                if (errorInside) status.setCode(-8, "qxvexork", "test", 10);
            }
            EXPECT_EQ(status.getCode(), errorInside ? -8 : 0);
        }
    }
}

}  // namespace
}  // namespace qxtest
