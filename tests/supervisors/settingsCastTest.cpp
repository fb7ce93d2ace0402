// A settings lookup that finds nothing of the class it needs: -89000 stored in place of what the status
// held (no location), or merged under the status's rule (the first error stays).
#include "support/makeFailed.h"
#include "support/tReport.h"

#include "qxlowt/settingsCast.h"
#include "source/qxkavr/settings/tAIScanningFrontEndSettings.h"
#include "source/qxkavr/settings/tEEPROMSettings.h"

#include <gtest/gtest.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXLOWT100::tCastFailure;
using nQXVEXOR100::tAIScanningFrontEndSettings;

TEST(settingsCast, SettingsOfAnotherClassOrNoneAreReplacedOrMergedAsAsked) {
    struct tCase {
        const char* name;
        tCastFailure failure;
        bool incomingError;
        tReport report;
        bool located;  // a description (the merge's component, without a file)
    } cases[] = {
        {"replace on clean", tCastFailure::kReplace, false, {-89000, "", 0}, false},
        {"replace on error", tCastFailure::kReplace, true, {-89000, "", 0}, false},
        {"merge on clean", tCastFailure::kMerge, false, {-89000, "", 0}, true},
        {"merge on error", tCastFailure::kMerge, true, {kIncomingError, "test", 1}, true},
    };
    nQXVEXOR100::tEEPROMSettings other;
    for (nQXVEN100::iPrimitiveSettings* wrong : {static_cast<nQXVEN100::iPrimitiveSettings*>(&other),
                                                 static_cast<nQXVEN100::iPrimitiveSettings*>(nullptr)}) {
        for (const tCase& c : cases) {
            SCOPED_TRACE(c.name);
            tStatus2 status;
            if (c.incomingError) makeFailed(status);
            EXPECT_EQ(nQXLOWT100::settingsAs<tAIScanningFrontEndSettings>(wrong, c.failure, status), nullptr);
            EXPECT_EQ(reportOf(status), c.report);
            EXPECT_EQ(status.description != nullptr, c.located);
        }
    }
}

}  // namespace
}  // namespace qxtest
