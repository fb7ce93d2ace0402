// Fails every allocation of a piece of work in turn: allocation 1 of the first attempt, allocation 2 of
// the second, and so on, until an attempt runs without reaching its armed allocation.
//
//     for (qxtest::tAllocationFaultWalk walk; walk.next();) {
//         SCOPED_TRACE(walk.step());
//         auto built = build(status);          // allocation walk.step() of this attempt fails
//         if (!walk.struck()) break;           // every allocation of the build has failed once
//         ... what the failure must leave: its report, nothing live ...
//     }
//     EXPECT_EQ(walk.failures(), 7u);
#pragma once

#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace qxtest {

class tAllocationFaultWalk {
public:
    // A work that still reaches its armed allocation after limit attempts fails the test.
    explicit tAllocationFaultWalk(std::uint64_t limit = 64) : limit_(limit) {}
    ~tAllocationFaultWalk() { qxbench::clearAllocationFaults(); }
    tAllocationFaultWalk(const tAllocationFaultWalk&) = delete;
    tAllocationFaultWalk& operator=(const tAllocationFaultWalk&) = delete;

    // Arms the next allocation to fail, counted from now; false once the walk is over.
    bool next() {
        if (done_) return false;
        if (step_ >= limit_) {
            ADD_FAILURE() << "the work still allocates after " << limit_ << " failed allocations";
            done_ = true;
            return false;
        }
        ++step_;
        qxbench::failNthAllocation(step_);
        return true;
    }

    // Disarms the fault, so that checks and clean-up allocate freely; true when the attempt reached
    // its armed allocation, which then failed. An attempt that did not ends the walk.
    bool struck() {
        const bool hit = qxbench::allocationAttempts() >= step_;
        qxbench::clearAllocationFaults();
        if (hit) ++failures_;
        else done_ = true;
        return hit;
    }

    // The allocation the current attempt fails (1 for the first).
    std::uint64_t step() const { return step_; }
    // Attempts whose armed allocation failed.
    std::uint64_t failures() const { return failures_; }

private:
    std::uint64_t limit_;
    std::uint64_t step_ = 0;
    std::uint64_t failures_ = 0;
    bool done_ = false;
};

}  // namespace qxtest
