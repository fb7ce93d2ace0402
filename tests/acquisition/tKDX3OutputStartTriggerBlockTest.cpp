// The start-trigger block: trigger-select group 1 with settings field 6, then Mode_2 bits 7-8 from
// field 26 (skipped after a refusal or a failed group); the software start only without a start
// terminal; the group cleared at uncommit.
#include "support/makeFailed.h"
#include "support/tOutTimerTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/output/tKDX3OutputStartTriggerBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOP100::tKDX3OutputStartTriggerBlock;
using tLog = std::vector<std::string>;

class tStartTriggerBlockTest : public tOutTimerTest {};

TEST_F(tStartTriggerBlockTest, ProgramWritesGroup1ThenTheMode2Selection) {
    struct tCase {
        const char* name;
        std::uint32_t source, polarity;
        std::int32_t field6, field26;
        bool failGroup;
        tLog log;
        tReport report;
    };
    const tCase cases[] = {
        {"a terminal, selection 2", 3, 1, 1, 2, false, {"select1(3,1,1)", "w32 0x20 0x100"}, kClean},
        {"no terminal, selection 0", 0, 0, 0, 0, false, {"select1(0,0,0)", "w32 0x20 0x0"}, kClean},
        {"selection refused",
         3,
         1,
         1,
         3,
         false,
         {"select1(3,1,1)"},
         {-50150, "vexory/qxkavp/output/outputEnumTranslators", 726}},
        {"the group failed", 3, 1, 1, 1, true, {}, {-50150, "support/fakeOutputTranslator", 1}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tOutTimerAccess view(ao_->OutTimer, status);
        tFakeOutputTranslator translator;
        translator.listener = translator_.listener;
        tKDX3OutputStartTriggerBlock block(&view.helper, &translator);
        settings_.triggerFlag = c.field6;
        settings_.mode2Bits7to8 = c.field26;
        block.setSettings(&settings_, status);
        block.setTerminal(c.source, c.polarity, status);
        if (c.failGroup) translator.fault.arm("select1", 1, -50150);
        startLog();
        block.program(status);
        EXPECT_EQ(stopLog(), c.log);
        EXPECT_EQ(reportOf(status), c.report);
    }
}

TEST_F(tStartTriggerBlockTest, TheSoftwareStartOnlyWithoutAStartTerminal) {
    struct tCase {
        const char* name;
        std::uint32_t source;
        tLog log;
    };
    const tCase cases[] = {
        {"no start terminal", 0, {"w32 0x00 0x1"}},
        {"a start terminal", 5, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tKDX3OutputStartTriggerBlock block(&helper(), &translator_);
        tStatus2 status;
        block.setTerminal(c.source, 0, status);
        startLog();
        block.softwareStart(status);
        EXPECT_EQ(stopLog(), c.log);
    }
    tKDX3OutputStartTriggerBlock block(&helper(), &translator_);
    tStatus2 status;
    startLog();
    block.clear(status);
    tStatus2 failed;
    makeFailed(failed);
    block.softwareStart(failed);
    EXPECT_EQ(stopLog(), (tLog{"clear1"}));
}

// On an incoming error program reads no settings (none were given here) and writes nothing.
TEST_F(tStartTriggerBlockTest, AnIncomingErrorProgramsNothing) {
    tKDX3OutputStartTriggerBlock block(&helper(), &translator_);
    tStatus2 failed;
    makeFailed(failed);
    startLog();
    block.program(failed);
    EXPECT_EQ(stopLog(), tLog{});
    EXPECT_EQ(failed.getCode(), kIncomingError);
}

// The software start's Command_1 write is followed by a read of the block's flush register, so that
// the start reaches the chip before the caller goes on.
TEST_F(tStartTriggerBlockTest, TheSoftwareStartIsFlushedToTheBlock) {
    tKDX3OutputStartTriggerBlock block(&helper(), &translator_);
    tStatus2 status;
    block.setTerminal(0, 0, status);
    logFlushes_ = true;
    startLog();
    block.softwareStart(status);
    EXPECT_EQ(stopLog(), (tLog{"w32 0x00 0x1", "flush"}));
    logFlushes_ = false;
    EXPECT_EQ(status.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
