// Base fixture of tests that need the module loaded as the kernel loads it (every broker class
// registered, the module-wide objects built): loaded at the start, unloaded at the end with nothing
// left behind (no exit-list entry, no registered class, no live allocation).
#pragma once

#include "support/tBenchTest.h"
#include "yqMain/exitList.h"
#include "yqMain/yqMain.h"

#include <qx/bench/broker.h>
#include <qx/bench/testbench.h>

#include <cstdint>

namespace qxtest {

class tLoadedModuleTest : public tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        liveAtStart_ = qxbench::liveAllocations();
        ASSERT_EQ(yqMain(0), 0);
    }
    void TearDown() override {
        qxbench::clearAllocationFaults();
        while (moduleLoadCount() > 0) yqMain(1);
        EXPECT_EQ(exitListDepth(), 0u);
        EXPECT_TRUE(qxbench::registeredClassNames().empty());
        EXPECT_EQ(qxbench::liveAllocations(), liveAtStart_) << "allocations leaked";
        tBenchTest::TearDown();
    }

    std::int64_t liveAtStart_ = 0;
};

}  // namespace qxtest
