// Base fixture of tests that must leave no allocation live: the count of live allocations at the
// end of the test must equal the count at its start.
#pragma once

#include "support/tBenchTest.h"

#include <qx/bench/testbench.h>

#include <cstdint>

namespace qxtest {

class tLeakCheckedTest : public tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        live_ = qxbench::liveAllocations();
    }
    void TearDown() override {
        EXPECT_EQ(qxbench::liveAllocations(), live_) << "allocations left live";
        tBenchTest::TearDown();
    }

    // Live allocations at the start of the test.
    std::int64_t live_ = 0;
};

}  // namespace qxtest
