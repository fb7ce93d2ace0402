// The update counter under an incoming error: before any settings reach it (a settings pointer
// handed in under the error is not taken), no operation reads the settings or touches the out-timer,
// the error stays as it was, and the counter is not armed.
#include "support/makeFailed.h"
#include "support/tOutTimerTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/output/tKDX3OutputUCCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOP100::tKDX3OutputUCCounter;
using tLog = std::vector<std::string>;

class tUCCounterIncomingErrorTest : public tOutTimerTest {};

TEST_F(tUCCounterIncomingErrorTest, NoOperationReadsTheMissingSettingsOrTouchesTheTimer) {
    tKDX3OutputUCCounter counter(&helper());
    nQXVEXOR100::tOutputTimingControllerConfig* const settings = &settings_;
    helper().armUC = 0;
    using tRun = void (*)(tKDX3OutputUCCounter&, nQXVEXOR100::tOutputTimingControllerConfig*, tStatus2&);
    const std::pair<const char*, tRun> steps[] = {
        {"settings", [](auto& c, auto* s, tStatus2& st) { c.setSettings(s, st); }},
        {"load", [](auto& c, auto*, tStatus2& st) { c.load(st); }},
        {"reload", [](auto& c, auto*, tStatus2& st) { c.reload(st); }},
        {"save", [](auto& c, auto*, tStatus2& st) { EXPECT_EQ(c.readSave(st), 0u); }},
        {"arm", [](auto& c, auto*, tStatus2& st) { c.arm(st); }},
    };
    for (const auto& [name, run] : steps) {
        SCOPED_TRACE(name);
        tStatus2 status;
        makeFailed(status);
        startLog();
        run(counter, settings, status);
        EXPECT_EQ(stopLog(), tLog{});
        EXPECT_EQ(reportOf(status), (tReport{kIncomingError, "test", 1}));
    }
    EXPECT_EQ(helper().armUC, 0u);
}

}  // namespace
}  // namespace qxtest
