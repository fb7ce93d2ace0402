// The checks a class's status-taking operator new must pass: on a clean status it takes one block
// of the platform allocator, which its operator delete gives back; on an incoming error it allocates
// nothing and keeps the caller's report; when the allocator fails it answers null and reports -50352.
//
//     qxtest::expectStatusNew([](nQXHLOG100::tStatus2& s) { return new (s) tName(..., s); });
#pragma once

#include "support/tReport.h"

#include <qx/bench/testbench.h>
#include <qx/hlog/tStatus2.h>

#include <gtest/gtest.h>

namespace qxtest {

template <class tMake> void expectStatusNew(tMake make) {
    {
        SCOPED_TRACE("clean status");
        const std::int64_t live = qxbench::liveAllocations();
        nQXHLOG100::tStatus2 status;
        auto* object = make(status);
        EXPECT_EQ(reportOf(status), kClean);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(qxbench::liveAllocations(), live + 1);
        delete object;
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    {
        SCOPED_TRACE("incoming error");
        nQXHLOG100::tStatus2 status;
        status.code = -7;
        qxbench::clearAllocationFaults();
        EXPECT_EQ(make(status), nullptr);
        EXPECT_EQ(qxbench::allocationAttempts(), 0u);
        EXPECT_EQ(status.getCode(), -7);
    }
    {
        SCOPED_TRACE("allocator fails");
        const std::int64_t live = qxbench::liveAllocations();
        {
            nQXHLOG100::tStatus2 status;
            qxbench::failNthAllocation(1);
            auto* object = make(status);
            qxbench::clearAllocationFaults();
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(status.getCode(), -50352);
            delete object;
        }
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
}

}  // namespace qxtest
