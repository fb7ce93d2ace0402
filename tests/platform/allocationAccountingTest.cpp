// The bench notes the largest size the allocators were asked for, granted or not.
#include "support/tBenchTest.h"

#include <qx/bench/testbench.h>
#include <qx/dub/memory.h>
#include <qx/wep/wepMemory.h>

namespace qxtest {
namespace {

class tAllocationAccounting : public tBenchTest {};

TEST_F(tAllocationAccounting, TheLargestRequestIsNotedFromBothAllocatorsUntilReset) {
    qxbench::resetLargestAllocationRequest();
    EXPECT_EQ(qxbench::largestAllocationRequest(), 0u);
    void* small = _memNewUsingCRT(100, 4, nullptr);
    void* kernel = nQXWEP100_malloc(300);
    EXPECT_EQ(qxbench::largestAllocationRequest(), 300u);
    // A refused request counts as well.
    qxbench::failNthAllocation(1);
    EXPECT_EQ(_memNewUsingCRT(5000, 4, nullptr), nullptr);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(qxbench::largestAllocationRequest(), 5000u);
    _memDelete(small);
    nQXWEP100_free(kernel);
    qxbench::resetLargestAllocationRequest();
    EXPECT_EQ(qxbench::largestAllocationRequest(), 0u);
}

// The allocator knows two flags, 4 and the broker factories' 0: a request with any other is granted
// but reported as the caller's fault, and the test that made it fails.
TEST_F(tAllocationAccounting, AnAllocationWithUnknownFlagsIsReportedAsAPlatformFailure) {
    for (const std::uint32_t flags : {0u, 4u, 1u, 5u}) {
        SCOPED_TRACE(flags);
        void* memory = _memNewUsingCRT(16, flags, nullptr);
        EXPECT_NE(memory, nullptr);
        _memDelete(memory);
        EXPECT_EQ(qxbench::takeFailures().size(), flags == 0 || flags == 4 ? 0u : 1u);
    }
}

}  // namespace
}  // namespace qxtest
