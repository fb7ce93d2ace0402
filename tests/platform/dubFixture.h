// Base fixture of the platform-layer tests: every test starts on a hand clock at 0 with the default
// waste step, default time-base resolutions, sleeping allowed and the device tree present.
#pragma once

#include "support/tBenchTest.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>

namespace qxtest {

class tDubTest : public tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        restore();
    }
    void TearDown() override {
        restore();
        tBenchTest::TearDown();
    }

private:
    static void restore() {
        qxbench::resetClock();
        qxbench::resetTimers();
        qxbench::setDeviceTreePresent(true);
    }
};

}  // namespace qxtest
