// Fixture of the kernel-layer tests: the layer's switches and the hand clock at their defaults, and
// no allocation left live by the test.
#pragma once

#include "support/tBenchTest.h"

#include <qx/bench/clock.h>
#include <qx/bench/kernelLayer.h>

#include <chrono>
#include <thread>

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

    // Real-time wait until that many threads block in event waits; false after 5 seconds.
    static bool awaitBlockedWaiters(std::size_t count) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (qxbench::blockedEventWaiters() != count) {
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    std::int64_t live_ = 0;
};

}  // namespace qxtest
