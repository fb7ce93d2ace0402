// The owner's software event sink: found under its key, and on an error status nothing is found and
// the error stays whichever way a failed lookup would be reported.
#include "source/qxkavr/softwareEventSinkUser.h"

#include "support/tFrameworkSide.h"
#include "support/tReport.h"

#include <gtest/gtest.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXLOWT100::tCastFailure;
namespace nSink = nQXVEXOR100::nSoftwareEventSinkUser;

TEST(softwareEventSinkUser, FindOnAnErrorStatusFindsNothingAndKeepsTheError) {
    tCheckingSink sink;
    tRecordingOwner owner{&sink};
    for (const tCastFailure failure : {tCastFailure::kReplace, tCastFailure::kMerge}) {
        tStatus2 status;
        EXPECT_EQ(nSink::find(&owner, failure, status), &sink);
        EXPECT_EQ(reportOf(status), kClean);
        tStatus2 failed;
        failed.setCode(-7, "qxvexork", "test", 1);
        EXPECT_EQ(nSink::find(&owner, failure, failed), nullptr);
        EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
    }
}

// A user the sink no longer counts is refused at release: the refusal reaches the caller and the user
// is forgotten all the same, so a second release reaches no sink.
TEST(softwareEventSinkUser, AReleaseTheSinkRefusesReachesTheCallerAndForgetsTheUser) {
    tCheckingSink sink;
    bool acquired = false;
    tStatus2 status;
    nSink::acquire(&sink, true, acquired, status);
    ASSERT_TRUE(acquired);
    tStatus2 behind;
    sink.release(1, behind);
    ASSERT_EQ(reportOf(behind), kClean);
    nSink::release(&sink, acquired, status);
    EXPECT_EQ(reportOf(status), (tReport{-50150, "ven/tSoftwareEventSink", 24}));
    EXPECT_FALSE(acquired);
    tStatus2 again;
    nSink::release(&sink, acquired, again);
    EXPECT_EQ(reportOf(again), kClean);
    EXPECT_EQ(sink.calls(), (std::vector<std::string>{"acquire 1", "release 1", "release 1"}));
}

}  // namespace
}  // namespace qxtest
