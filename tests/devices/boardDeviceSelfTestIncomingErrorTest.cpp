// The self tests of the board devices handed a status that already holds an error: on every family
// neither the board scratch test nor the FPGA scratch test touches a register or asks for memory, and
// the error stays as it came.
#include "support/makeFailed.h"
#include "support/tBoardDevice.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

#include <string>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

class tBoardDeviceSelfTestIncomingError : public tLoadedModuleTest {};

TEST_F(tBoardDeviceSelfTestIncomingError, NeitherScratchTestTouchesTheBoardOrAllocates) {
    struct tCase {
        const char* name;
        void (*run)(tBoardDevice&, tStatus2&);
    };
    const tCase cases[] = {
        {"board scratch", [](tBoardDevice& d, tStatus2& s) { d.testBoardScratchRegister(s); }},
        {"FPGA scratch", [](tBoardDevice& d, tStatus2& s) { d.testFpgaScratchRegister(s); }},
    };
    for (tBoardFamily family : kAllFamilies) {
        tBoardDevice device(family);
        tStatus2 loaded;
        device.load(loaded);
        ASSERT_EQ(reportOf(loaded), kClean);
        for (const tCase& c : cases) {
            SCOPED_TRACE(std::string(qxhw::familyName(family)) + " " + c.name);
            tStatus2 failed;
            makeFailed(failed);
            qxbench::clearAllocationFaults();
            qxbench::startAccessLog();
            c.run(device, failed);
            EXPECT_TRUE(qxbench::stopAccessLog().empty());
            EXPECT_EQ(qxbench::allocationAttempts(), 0u);
            EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
        }
    }
}

}  // namespace
}  // namespace qxtest
