// The trigger-select group 0 block: the out-timer's Mode_2 bit 17 from bit 0 of the flag, written
// at once, and nothing at all under an incoming error.
#include "support/makeFailed.h"
#include "support/tOutTimerTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/output/tKDX3OutputTriggerSelect0Block.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOP100::tKDX3OutputTriggerSelect0Block;
using tLog = std::vector<std::string>;

class tTriggerSelect0BlockTest : public tOutTimerTest {};

TEST_F(tTriggerSelect0BlockTest, TheModeBitTakesBitZeroOfTheFlag) {
    const struct {
        std::uint32_t flag;
        tLog log;
    } cases[] = {{1, {"w32 0x20 0x20000"}}, {3, {"w32 0x20 0x20000"}}, {2, {"w32 0x20 0x0"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        tStatus2 status;
        tOutTimerAccess view(ao_->OutTimer, status);
        tKDX3OutputTriggerSelect0Block block(&view.helper, &translator_);
        startLog();
        block.setModeBit(c.flag, status);
        EXPECT_EQ(stopLog(), c.log);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

// Under an incoming error no operation reaches the helper or the translator: a block given neither
// leaves the error as it came.
TEST_F(tTriggerSelect0BlockTest, AnIncomingErrorReachesNeitherHelperNorTranslator) {
    tKDX3OutputTriggerSelect0Block block(nullptr, nullptr);
    tStatus2 status;
    makeFailed(status);
    block.program(status);
    block.setModeBit(1, status);
    block.disable(status);
    EXPECT_EQ(reportOf(status), (tReport{kIncomingError, "test", 1}));
}

// The mode bit goes out at once: the AO block's flush read follows the Mode_2 write.
TEST_F(tTriggerSelect0BlockTest, TheModeBitIsFlushedToTheBlock) {
    logFlushes_ = true;
    tStatus2 status;
    tOutTimerAccess view(ao_->OutTimer, status);
    tKDX3OutputTriggerSelect0Block block(&view.helper, &translator_);
    startLog();
    block.setModeBit(1, status);
    EXPECT_EQ(stopLog(), (tLog{"w32 0x20 0x20000", "flush"}));
    EXPECT_EQ(reportOf(status), kClean);
}

}  // namespace
}  // namespace qxtest
