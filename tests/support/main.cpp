// Test main. Platform failures (an access outside the mapped regions, a halt, a debug break, a lock
// taken out of order) fail the test through qxtest::tBenchTest; any that a plain TEST leaves behind
// are printed and fail the whole run.
#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <malloc.h>

namespace {

bool gStrayFailures = false;

class tStrayFailureListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { qxbench::takeFailures(); }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        for (const auto& text : qxbench::takeFailures()) {
            std::fprintf(stderr, "platform failure in %s.%s: %s\n", info.test_suite_name(), info.name(),
                         text.c_str());
            gStrayFailures = true;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    // A virtual board's register files and flash are megabytes each. Kept in the heap when freed
    // instead of unmapped, the next board reuses them without faulting every page in again: the
    // allocation walks build a board at every step.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new tStrayFailureListener);
    const int result = RUN_ALL_TESTS();
    return result != 0 ? result : (gStrayFailures ? 1 : 0);
}
