// The digital buffer: a zero-filled owned buffer handed out by offset, freed by its destructor, and a
// failed allocation that leaves a buffer-less primitive with -50352.
#include "source/qxkavp/kdx3/cdio/tDigBufferPrimitive.h"

#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include <qx/bench/testbench.h>

#include <cstdint>

namespace {

using nQXVEXOP100::tDigBufferPrimitive;

using tDigBufferPrimitiveTest = qxtest::tLeakCheckedTest;

TEST_F(tDigBufferPrimitiveTest, HandsOutItsZeroFilledBytesByOffsetWithinItsSize) {
    nQXHLOG100::tStatus2 status;
    tDigBufferPrimitive buffer(64, status);
    qxtest::expectReport(status, 0, "", 0);
    EXPECT_EQ(qxbench::liveAllocations(), live_ + 1);
    std::uint8_t* const start = buffer.getBuffer(0);
    ASSERT_NE(start, nullptr);
    for (std::uint32_t i = 0; i < 64; ++i) ASSERT_EQ(start[i], 0u) << i;
    start[63] = 0xA5;  // the whole size is ours to write
    EXPECT_EQ(buffer.getBuffer(17), start + 17);
    EXPECT_EQ(buffer.getBuffer(64), start + 64);
    EXPECT_EQ(buffer.getBuffer(65), nullptr);
    EXPECT_EQ(buffer.getBuffer(0xFFFFFFFFu), nullptr);
}

TEST_F(tDigBufferPrimitiveTest, AFailedAllocationReportsAndLeavesNoBuffer) {
    nQXHLOG100::tStatus2 status;
    qxbench::failNthAllocation(1);
    tDigBufferPrimitive buffer(64, status);
    qxbench::clearAllocationFaults();
    qxtest::expectReport(status, -50352, "source/qxkavp/kdx3/cdio/tDigBufferPrimitive", 24);
    EXPECT_EQ(buffer.getBuffer(0), nullptr);
    EXPECT_EQ(buffer.getSize(), 0u);
}

TEST_F(tDigBufferPrimitiveTest, AnIncomingErrorAllocatesNothing) {
    nQXHLOG100::tStatus2 status;
    status.code = -1;
    tDigBufferPrimitive buffer(64, status);
    EXPECT_EQ(status.getCode(), -1);
    EXPECT_EQ(qxbench::liveAllocations(), live_);
    EXPECT_EQ(buffer.getBuffer(0), nullptr);
}

}  // namespace
