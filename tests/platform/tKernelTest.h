// Fixture of the kernel-layer tests: the layer's switches and the hand clock at their defaults, and
// no allocation left live by the test.
#pragma once

#include "support/awaitBlockedWaiters.h"
#include "support/tBenchTest.h"

#include <qx/bench/clock.h>
#include <qx/bench/kernelLayer.h>

namespace qxtest {

class tKernelTest : public tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        qxbench::resetKernelLayer();
        qxbench::resetClock();
        live_ = qxbench::liveAllocations();
    }
    void TearDown() override {
        EXPECT_EQ(qxbench::liveAllocations(), live_) << "allocations left live";
        qxbench::resetKernelLayer();
        qxbench::resetClock();
        tBenchTest::TearDown();
    }

private:
    std::int64_t live_ = 0;
};

}  // namespace qxtest
