// The driver's one-word answers into an output block that has room for the word but no room left
// at its position: the block's own code comes back as it is, without a location of the driver.
#include "driver/driverFixture.h"

#include <qx/ven/iControlParameterBlock.h>

namespace qxtest::driver {
namespace {

class tVexorDriverFullBlockTest : public tDriverTest {};

TEST_F(tVexorDriverFullBlockTest, AnAnswerThatFindsTheBlockFullReportsTheBlocksBareCode) {
    bind();
    for (const std::uint32_t op :
         {tVexorDriver::kOpProductKey, tVexorDriver::kOpSimulated, tVexorDriver::kOpPropertyThree}) {
        SCOPED_TRACE(op);
        tBlock out(words({0x5A5A5A5A}));
        std::int32_t filled = 0;
        out.block.writeU32(0xA5A5A5A5, filled);
        ASSERT_EQ(filled, 0);
        tStatus2 status;
        control(op, nullptr, &out, status);
        EXPECT_EQ(reportOf(status), (tReport{nQXVEN100::kParameterBlockEnd, "", 0}));
        EXPECT_EQ(wordAt(out.bytes, 0), 0xA5A5A5A5u);
    }
}

}  // namespace
}  // namespace qxtest::driver
