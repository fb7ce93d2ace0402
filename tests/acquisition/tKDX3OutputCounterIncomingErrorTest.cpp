// The out-timer's update-interval and update counters under an incoming error: before any settings
// reach them (a settings pointer handed in under the error is not taken), no operation reads the
// settings or touches the out-timer, the error stays as it was, and the counter is not armed (nor,
// for the interval counter, loaded).
#include "support/makeFailed.h"
#include "support/tOutTimerTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/output/tKDX3OutputUCCounter.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputUICounter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOP100::tKDX3OutputUCCounter;
using nQXVEXOP100::tKDX3OutputUICounter;
using tLog = std::vector<std::string>;

class tCounterIncomingErrorTest : public tOutTimerTest {
protected:
    template <class tCounter>
    using tStep = std::pair<const char*, void (*)(tCounter&, nQXVEXOR100::tOutputTimingControllerConfig*, tStatus2&)>;

    // Each step on a status that already holds an error: nothing reaches the out-timer and the error
    // keeps its code, source and line.
    template <class tCounter, std::size_t kCount>
    void expectEachStepKeepsTheError(tCounter& counter, const tStep<tCounter> (&steps)[kCount]) {
        for (const auto& [name, run] : steps) {
            SCOPED_TRACE(name);
            tStatus2 status;
            makeFailed(status);
            startLog();
            run(counter, &settings_, status);
            EXPECT_EQ(stopLog(), tLog{});
            EXPECT_EQ(reportOf(status), (tReport{kIncomingError, "test", 1}));
        }
    }
};

class tUICounterIncomingErrorTest : public tCounterIncomingErrorTest {};
class tUCCounterIncomingErrorTest : public tCounterIncomingErrorTest {};

TEST_F(tUICounterIncomingErrorTest, NoOperationReadsTheMissingSettingsOrTouchesTheTimer) {
    tKDX3OutputUICounter counter(&helper());
    helper().armUI = 0;
    const tStep<tKDX3OutputUICounter> steps[] = {
        {"settings", [](auto& c, auto* s, tStatus2& st) { c.setSettings(s, st); }},
        {"source", [](auto& c, auto*, tStatus2& st) { c.programSource(st); }},
        {"load", [](auto& c, auto*, tStatus2& st) { c.load(st); }},
        {"arm", [](auto& c, auto*, tStatus2& st) { c.arm(st); }},
        {"interval", [](auto& c, auto*, tStatus2& st) { c.setInterval(40, st); }},
        {"park", [](auto& c, auto*, tStatus2& st) { c.parkSource(st); }},
    };
    expectEachStepKeepsTheError(counter, steps);
    EXPECT_FALSE(counter.isLoaded());
    EXPECT_EQ(helper().armUI, 0u);
}

TEST_F(tUCCounterIncomingErrorTest, NoOperationReadsTheMissingSettingsOrTouchesTheTimer) {
    tKDX3OutputUCCounter counter(&helper());
    helper().armUC = 0;
    const tStep<tKDX3OutputUCCounter> steps[] = {
        {"settings", [](auto& c, auto* s, tStatus2& st) { c.setSettings(s, st); }},
        {"load", [](auto& c, auto*, tStatus2& st) { c.load(st); }},
        {"reload", [](auto& c, auto*, tStatus2& st) { c.reload(st); }},
        {"save", [](auto& c, auto*, tStatus2& st) { EXPECT_EQ(c.readSave(st), 0u); }},
        {"arm", [](auto& c, auto*, tStatus2& st) { c.arm(st); }},
    };
    expectEachStepKeepsTheError(counter, steps);
    EXPECT_EQ(helper().armUC, 0u);
}

}  // namespace
}  // namespace qxtest
