// The update-interval counter: its source through three translators (kind, polarity, source, the
// first refusal keeping its line and nothing written), its loads, the interval while running (written
// only when it changes) and the parked source.
#include "support/makeFailed.h"
#include "support/tOutTimerTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/output/tKDX3OutputUICounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOP100::tKDX3OutputUICounter;
using tLog = std::vector<std::string>;

// A refused translation reports this file, with no extension, so the error's origin is the
// translator and not the counter that called it.
constexpr const char* kTranslators = "vexory/qxkavp/output/outputEnumTranslators";

class tUICounterTest : public tOutTimerTest {};

TEST_F(tUICounterTest, TheSourceIsTranslatedKindPolaritySourceAndARefusalWritesNothing) {
    struct tCase {
        const char* name;
        std::int32_t kind;
        std::uint32_t polarity, source;
        tLog log;
        tReport report;
    };
    // The source code sits from bit 22 up: 18 << 22 is 0x4800000 and 28 << 22 is 0x7000000; the
    // bits left over, 0x80000 and 0x60, come from kind and polarity. Source numbers and codes are
    // separate ranges, so 18 and 28 are refused as sources although both are valid codes.
    const tCase cases[] = {
        {"kind 2 is the first mode, source 33 is code 18", 2, 1, 33, {"w32 0x1c 0x4880000"}, kClean},
        {"kind 0 is the second mode, source 0 is code 28", 0, 0, 0, {"w32 0x1c 0x7000060"}, kClean},
        {"all three refused: the kind's line", 3, 2, 18, {}, {-50150, kTranslators, 689}},
        {"polarity and source refused: the polarity's line", 1, 2, 18, {}, {-50150, kTranslators, 636}},
        {"source refused", 1, 1, 28, {}, {-50150, kTranslators, 124}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tOutTimerAccess view(ao_->OutTimer, status);
        tKDX3OutputUICounter counter(&view.helper);
        settings_.updateSourceKind = c.kind;
        // The kind travels in the settings, while source and polarity come through setTerminal,
        // which takes them in the opposite order to the case's fields.
        counter.setSettings(&settings_, status);
        counter.setTerminal(c.source, c.polarity, status);
        startLog();
        counter.programSource(status);
        EXPECT_EQ(stopLog(), c.log);
        EXPECT_EQ(reportOf(status), c.report);
    }
}

TEST_F(tUICounterTest, LoadsIntervalAndParkedSource) {
    tKDX3OutputUICounter counter(&helper());
    tStatus2 status;
    settings_.firstUpdateInterval = 2;
    settings_.updateInterval = 40;
    counter.setSettings(&settings_, status);
    EXPECT_FALSE(counter.isLoaded());
    startLog();
    counter.load(status);
    // Both intervals are written minus one: 2 gives 0x1 at 0x04, 40 gives 0x27 at 0x08. The write
    // at 0x00 falls between them, and bit 7 at 0x1c is set last.
    EXPECT_EQ(stopLog(),
              (tLog{"w32 0x1c 0x0", "w32 0x04 0x1", "w32 0x00 0x2000000", "w32 0x08 0x27", "w32 0x1c 0x80"}));
    EXPECT_TRUE(counter.isLoaded());

    struct tCase {
        const char* name;
        std::uint32_t interval;
        tLog log;
    };
    // The rows depend on their order: each is compared with the interval left by the row before,
    // starting from the loaded 40.
    const tCase intervals[] = {
        {"a new interval", 100, {"w32 0x08 0x63"}},
        {"the same again: not written", 100, {}},
        {"back", 40, {"w32 0x08 0x27"}},
    };
    for (const tCase& c : intervals) {
        SCOPED_TRACE(c.name);
        startLog();
        counter.setInterval(c.interval, status);
        EXPECT_EQ(stopLog(), c.log);
        // The counter stores the new interval in the caller's settings object.
        EXPECT_EQ(settings_.updateInterval, c.interval);
    }
    // A separate status keeps the shared one clean for the steps below.
    tStatus2 failed;
    makeFailed(failed);
    counter.setInterval(7, failed);
    EXPECT_EQ(settings_.updateInterval, 40u) << "kept under an error";

    startLog();
    counter.parkSource(status);
    // Parking selects code 28 (0x7000000) and keeps the 0x80 that load left in the register.
    EXPECT_EQ(stopLog(), (tLog{"w32 0x1c 0x7000080"}));
    helper().armUI = 0;
    counter.arm(status);
    EXPECT_EQ(helper().armUI, 1u);
    EXPECT_EQ(status.getCode(), 0);
}

// A new interval and the parked source go out at once: the AO block's flush read follows each write.
TEST_F(tUICounterTest, TheIntervalAndTheParkedSourceAreFlushedToTheBlock) {
    tKDX3OutputUICounter counter(&helper());
    tStatus2 status;
    settings_.updateInterval = 40;
    counter.setSettings(&settings_, status);
    logFlushes_ = true;
    startLog();
    counter.setInterval(100, status);
    EXPECT_EQ(stopLog(), (tLog{"w32 0x08 0x63", "flush"}));
    startLog();
    counter.parkSource(status);
    // Nothing was loaded here, so the parked value lacks the 0x80 seen after a load.
    EXPECT_EQ(stopLog(), (tLog{"w32 0x1c 0x7000000", "flush"}));
    EXPECT_EQ(status.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
