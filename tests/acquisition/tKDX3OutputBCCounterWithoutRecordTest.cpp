// The buffer counter of an output timing engine built without an interrupt dispatcher, so without a
// terminal-count record: the load still loads and strobes the count, then reports the missing
// record and installs nothing; enable and disable report it too and write nothing.
#include "support/tOutTimerTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/output/tKDX3OutputBCCounter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOP100::tKDX3OutputBCCounter;
using tLog = std::vector<std::string>;

const char* const kFile = "source/qxkavp/kdx3/output/tKDX3OutputBCCounter";

class tBCCounterWithoutRecordTest : public tOutTimerTest {};

TEST_F(tBCCounterWithoutRecordTest, EachStepThatNeedsTheRecordReportsItMissing) {
    struct tCase {
        const char* name;
        void (*run)(tKDX3OutputBCCounter&, tStatus2&);
        tLog writes;
    };
    const tCase cases[] = {
        {"load", [](auto& c, tStatus2& s) { c.load(s); }, {"w32 0x1c 0x0", "w32 0x14 0x2", "w32 0x00 0x200000"}},
        {"enable", [](auto& c, tStatus2& s) { c.enableInterrupt(s); }, {}},
        {"disable", [](auto& c, tStatus2& s) { c.disableInterrupt(s); }, {}},
    };
    settings_.bufferCount = 3;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tKDX3OutputBCCounter counter(&helper(), nullptr);
        tStatus2 status;
        counter.setSettings(&settings_, status);
        startLog();
        c.run(counter, status);
        EXPECT_EQ(stopLog(), c.writes);
        expectReport(status, -50004, kFile, 40);
        EXPECT_FALSE(counter.isInstalled());
        EXPECT_FALSE(counter.isEnabled());
        EXPECT_FALSE(installed(10));
    }
}

}  // namespace
}  // namespace qxtest
