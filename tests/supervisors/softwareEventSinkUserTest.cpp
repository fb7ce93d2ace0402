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

}  // namespace
}  // namespace qxtest
