// The update-interval counter under an incoming error: before any settings reach it (a settings
// pointer handed in under the error is not taken), no operation reads the settings or touches the
// out-timer, the error stays as it was, and the counter is neither loaded nor armed.
#include "support/makeFailed.h"
#include "support/tOutTimerTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/output/tKDX3OutputUICounter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOP100::tKDX3OutputUICounter;
using tLog = std::vector<std::string>;

class tUICounterIncomingErrorTest : public tOutTimerTest {};

TEST_F(tUICounterIncomingErrorTest, NoOperationReadsTheMissingSettingsOrTouchesTheTimer) {
    tKDX3OutputUICounter counter(&helper());
    nQXVEXOR100::tOutputTimingControllerConfig* const settings = &settings_;
    helper().armUI = 0;
    using tRun = void (*)(tKDX3OutputUICounter&, nQXVEXOR100::tOutputTimingControllerConfig*, tStatus2&);
    const std::pair<const char*, tRun> steps[] = {
        {"settings", [](auto& c, auto* s, tStatus2& st) { c.setSettings(s, st); }},
        {"source", [](auto& c, auto*, tStatus2& st) { c.programSource(st); }},
        {"load", [](auto& c, auto*, tStatus2& st) { c.load(st); }},
        {"arm", [](auto& c, auto*, tStatus2& st) { c.arm(st); }},
        {"interval", [](auto& c, auto*, tStatus2& st) { c.setInterval(40, st); }},
        {"park", [](auto& c, auto*, tStatus2& st) { c.parkSource(st); }},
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
    EXPECT_FALSE(counter.isLoaded());
    EXPECT_EQ(helper().armUI, 0u);
}

}  // namespace
}  // namespace qxtest
