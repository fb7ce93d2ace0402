// The buffer counter on a bound virtual KDX3 board: its load installs the terminal-count resolver once
// and removeResolver (or the destructor) takes it out; terminal counts reach the handler and are
// counted until prepareStart; enable and disable write their source's words, and disable always
// acknowledges.
#include "support/makeFailed.h"
#include "support/tOutTimerTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/output/tKDX3OutputBCCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOP100::tKDX3OutputBCCounter;
using tLog = std::vector<std::string>;

// Counts the two callbacks separately, so a test can tell whether each terminal count ran both
// stages.
class tCountingHandler : public nQXVEXOP100::iOutputBC_TCHandler {
public:
    // The comma operator bumps the count first and then returns a constant 2, so the result does
    // not depend on how often it was called.
    std::uint32_t handlePrimary() override { return ++primaries, 2; }
    void handleSecondary() override { ++secondaries; }
    int primaries = 0, secondaries = 0;
};

class tBCCounterTest : public tOutTimerTest {
protected:
    void SetUp() override {
        tOutTimerTest::SetUp();
        // The base SetUp must run first, because the helper and dispatcher passed here come from
        // that fixture.
        counter_ = std::make_unique<tKDX3OutputBCCounter>(&helper(), &dispatcher());
        tStatus2 status;
        // The counter gets the address of settings_, so a test can still change bufferCount
        // afterwards and have load use the new value.
        counter_->setSettings(&settings_, status);
    }
    void TearDown() override {
        // The destructor takes an installed resolver out, so the counter must go while the base
        // fixture's dispatcher still exists.
        counter_.reset();
        tOutTimerTest::TearDown();
    }
    std::unique_ptr<tKDX3OutputBCCounter> counter_;
};

TEST_F(tBCCounterTest, LoadInstallsTheResolverOnceAndRemoveTakesItOut) {
    tStatus2 status;
    counter_->removeResolver(status);  // never loaded: nothing to take out
    EXPECT_FALSE(installed(10));
    settings_.bufferCount = 3;
    startLog();
    counter_->load(status);
    // The count register at 0x14 takes one less than the buffer count, so 3 buffers give 0x2. The
    // load strobe to 0x00 comes last, once the count is in place.
    EXPECT_EQ(stopLog(), (tLog{"w32 0x1c 0x0", "w32 0x14 0x2", "w32 0x00 0x200000"}));
    ASSERT_TRUE(installed(10));
    const auto* resolver = record(10)->loadPrimary();
    counter_->load(status);
    // An unchanged pointer shows that the second load kept the installed resolver instead of
    // replacing it.
    EXPECT_EQ(record(10)->loadPrimary(), resolver);
    counter_->removeResolver(status);
    EXPECT_FALSE(installed(10));
    EXPECT_FALSE(counter_->isInstalled());
    // Loading after a removal installs again, which also gives the destructor something to take
    // out below.
    counter_->load(status);
    EXPECT_EQ(status.getCode(), 0);
    counter_.reset();
    EXPECT_FALSE(installed(10)) << "the destructor takes the resolver out";

    // Under an error nothing is loaded nor installed.
    tKDX3OutputBCCounter other(&helper(), &dispatcher());
    other.setSettings(&settings_, status);
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    // The earlier counter is gone and source 10 is empty, so a resolver found there afterwards
    // could only come from this load.
    other.load(failed);
    EXPECT_EQ(stopLog(), tLog{});
    EXPECT_FALSE(installed(10));
}

// Without a dispatcher there is no terminal-count record: load still loads the counter, then each
// step that needs the record reports -50004 at its line; the source is neither enabled nor installed.
TEST_F(tBCCounterTest, WithoutTheRecordLoadEnableAndDisableAreAMissingObject) {
    tKDX3OutputBCCounter counter(&helper(), nullptr);
    tStatus2 status;
    counter.setSettings(&settings_, status);
    settings_.bufferCount = 3;
    startLog();
    counter.load(status);
    // All three writes still go out, so the error arises only after the counter itself has been
    // loaded.
    EXPECT_EQ(stopLog(), (tLog{"w32 0x1c 0x0", "w32 0x14 0x2", "w32 0x00 0x200000"}));
    expectReport(status, -50004, "source/qxkavp/kdx3/output/tKDX3OutputBCCounter", 40);
    EXPECT_FALSE(counter.isInstalled());
    const std::function<void(tStatus2&)> steps[] = {
        [&](tStatus2& s) { counter.enableInterrupt(s); },
        [&](tStatus2& s) { counter.disableInterrupt(s); },
    };
    for (const auto& step : steps) {
        // Each step gets a fresh status, so the error it reports is its own and not one left over
        // from load or the previous step.
        tStatus2 stepStatus;
        startLog();
        step(stepStatus);
        EXPECT_EQ(stopLog(), tLog{});
        expectReport(stepStatus, -50004, "source/qxkavp/kdx3/output/tKDX3OutputBCCounter", 40);
    }
    EXPECT_FALSE(enabled(10));
}

TEST_F(tBCCounterTest, TerminalCountsReachTheHandlerAndAreCountedUntilPrepareStart) {
    tCountingHandler handler;
    tStatus2 status;
    counter_->setHandler(&handler, status);
    counter_->load(status);
    counter_->enableInterrupt(status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_TRUE(enabled(10));
    raise(10);
    raise(10);
    EXPECT_EQ(counter_->getTerminalCount(), 2u);
    // The flag stays at 1 after two terminal counts: it records that one occurred, while the count
    // tells how many.
    EXPECT_EQ(counter_->getTerminalFlag(), 1u);
    EXPECT_EQ(handler.primaries, 2);
    EXPECT_EQ(handler.secondaries, 2);
    counter_->clearHandler(status);
    // The source is still enabled and the resolver still installed, so this third count arrives
    // with only the handler missing.
    raise(10);
    EXPECT_EQ(counter_->getTerminalCount(), 3u) << "counted without a handler";
    EXPECT_EQ(handler.primaries, 2);

    // Cleared beforehand so that the 1 expected below can only come from prepareStart.
    helper().armBC = 0;
    counter_->prepareStart(status);
    EXPECT_EQ(counter_->getTerminalCount(), 0u);
    EXPECT_EQ(counter_->getTerminalFlag(), 0u);
    EXPECT_EQ(helper().armBC, 1u);
    counter_->disableInterrupt(status);
    counter_->removeResolver(status);
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tBCCounterTest, EnableAndDisableWriteTheirWordsAndDisableAlwaysAcknowledges) {
    struct tCase {
        const char* name;
        bool enableFirst;
        tLog disable;
    };
    const tCase cases[] = {
        {"never enabled: acknowledge only", false, {"w32 0x28 0x1000000"}},
        {"enabled: disable, then acknowledge", true, {"w32 0x2c 0x1", "w32 0x28 0x1000000"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new counter for each row keeps the enabled state of one case out of the next. It is
        // never loaded, so enabling and disabling are shown to work without an installed resolver.
        tKDX3OutputBCCounter counter(&helper(), &dispatcher());
        tStatus2 status;
        if (c.enableFirst) {
            startLog();
            counter.enableInterrupt(status);
            counter.enableInterrupt(status);  // once
            // The enable word combines the acknowledge bit 0x1000000 with the enable bit 0x1 in a
            // single write. The second call adds nothing to the log because the source is already
            // enabled.
            EXPECT_EQ(stopLog(), (tLog{"w32 0x28 0x1000001"}));
            EXPECT_TRUE(counter.isEnabled());
        }
        startLog();
        counter.disableInterrupt(status);
        // The write to 0x2c depends on the source having been enabled, while the acknowledge to
        // 0x28 goes out in both cases and comes last.
        EXPECT_EQ(stopLog(), c.disable);
        EXPECT_FALSE(counter.isEnabled());
        EXPECT_FALSE(enabled(10));
        EXPECT_EQ(status.getCode(), 0);
    }
}

TEST_F(tBCCounterTest, TheSaveRegisterIsReadAfreshAndZeroUnderAnError) {
    // Reads of 0x14, the offset load writes the count to, now answer 77.
    access_->answer(0x14, 77);
    tStatus2 status;
    EXPECT_EQ(counter_->readSave(status), 77u);
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    // The register would still answer 77, so a zero shows that the failed status kept its value
    // from being returned.
    EXPECT_EQ(counter_->readSave(failed), 0u);
    counter_->strobeLoad(failed);
    counter_->prepareStart(failed);
    EXPECT_EQ(stopLog(), tLog{});
    // The incoming error survives all three calls unchanged; none of them replaces it with a
    // report of its own.
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
}

// The load strobe goes out at once: the AO block's flush read follows its command word.
TEST_F(tBCCounterTest, TheLoadStrobeIsFlushedToTheBlock) {
    // Flushes appear in the log only with this switched on, which is why the load sequences
    // expected in the other tests list register writes alone.
    logFlushes_ = true;
    tStatus2 status;
    startLog();
    counter_->strobeLoad(status);
    EXPECT_EQ(stopLog(), (tLog{"w32 0x00 0x200000", "flush"}));
    EXPECT_EQ(status.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
