// The mode block: settings fields 9, 5, 12, 13 and 14 into Mode_1 bits 16-17 and Mode_2 bits 19-21,
// the translators evaluated field 14, 13, 12, 5 (the first refusal keeps its line) and nothing
// written after a refusal.
#include "support/makeFailed.h"
#include "support/tOutTimerTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/output/tKDX3OutputModeBlock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOP100::tKDX3OutputModeBlock;
using tLog = std::vector<std::string>;

constexpr const char* kTranslators = "vexory/qxkavp/output/outputEnumTranslators";

class tModeBlockTest : public tOutTimerTest {};

TEST_F(tModeBlockTest, FieldsReachTheirBitsAndARefusalWritesNothing) {
    struct tCase {
        const char* name;
        std::int32_t field9, field5, field12, field13, field14;
        tLog log;
        tReport report;
    };
    const tCase cases[] = {
        {"all set", 1, 2, 1, 1, 1, {"w32 0x1c 0x30000", "w32 0x20 0x380000"}, kClean},
        {"field 9 other than 1, kind 0", 2, 0, 0, 1, 0, {"w32 0x1c 0x0", "w32 0x20 0x100000"}, kClean},
        {"field 14 refused before field 5", 1, 3, 0, 0, 2, {}, {-50150, kTranslators, 707}},
        {"field 5 refused", 1, -1, 0, 0, 0, {}, {-50150, kTranslators, 689}},
        {"field 12 refused", 1, 0, 2, 0, 0, {}, {-50150, kTranslators, 707}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tOutTimerAccess view(ao_->OutTimer, status);
        tKDX3OutputModeBlock block(&view.helper);
        settings_.mode1Bit16Select = c.field9;
        settings_.updateSourceKind = c.field5;
        settings_.mode2Bit19 = c.field12;
        settings_.mode2Bit20 = c.field13;
        settings_.mode2Bit21 = c.field14;
        block.setSettings(&settings_, status);
        startLog();
        block.program(status);
        EXPECT_EQ(stopLog(), c.log);
        EXPECT_EQ(reportOf(status), c.report);
    }
}

// On an incoming error program reads no settings (none were given here) and writes nothing.
TEST_F(tModeBlockTest, AnIncomingErrorProgramsNothing) {
    tStatus2 failed;
    makeFailed(failed);
    tKDX3OutputModeBlock block(&helper());
    startLog();
    block.program(failed);
    EXPECT_EQ(stopLog(), tLog{});
    EXPECT_EQ(failed.getCode(), kIncomingError);
}

}  // namespace
}  // namespace qxtest
