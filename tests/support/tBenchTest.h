// Base fixture of the tests: starts each test on a reset clock and kernel layer, with no armed
// allocation fault and no recorded platform failure, and fails the test for every platform failure it caused.
#pragma once

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/bench/kernelLayer.h>
#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

namespace qxtest {

class tBenchTest : public ::testing::Test {
protected:
    void SetUp() override {
        qxbench::resetClock();
        qxbench::resetKernelLayer();
        qxbench::resetTimers();
        qxbench::clearAllocationFaults();
        qxbench::takeFailures();
    }
    void TearDown() override {
        qxbench::clearAllocationFaults();
        if (qxbench::accessLogActive()) qxbench::stopAccessLog();
        for (const auto& text : qxbench::takeFailures()) ADD_FAILURE() << "platform: " << text;
    }
};

}  // namespace qxtest
