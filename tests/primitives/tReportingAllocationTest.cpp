// The reporting new of the board's objects and its deletes: the delete that matches the placement new
// (the one a construction that does not complete calls) gives the memory back like the plain one,
// and reports nothing.
#include "source/qxkavp/kdx3/allocateOrReport.h"

#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include "qxquarl/status/tReportSource.h"

#include <gtest/gtest.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using tAllocation = nQXVEXOP100::tReportingAllocation<4>;

constexpr nQXQuarl000::tReportSource kSource("tests/primitives/tReportingAllocationTest");

class tReportingAllocationTest : public tLeakCheckedTest {};

TEST_F(tReportingAllocationTest, BothDeletesGiveTheMemoryBack) {
    for (const bool placement : {false, true}) {
        SCOPED_TRACE(placement);
        tStatus2 status;
        void* memory = tAllocation::operator new(32, status, kSource, 7);
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(qxbench::liveAllocations(), live_ + 1);
        if (placement) {
            tAllocation::operator delete(memory, status, kSource, 7);
        } else {
            tAllocation::operator delete(memory);
        }
        EXPECT_EQ(qxbench::liveAllocations(), live_);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

}  // namespace
}  // namespace qxtest
