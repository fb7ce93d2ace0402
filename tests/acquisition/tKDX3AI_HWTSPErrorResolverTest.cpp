// The analog-input single-point error flags: the first of scan overrun, overrun and lost point wins;
// the other bits of the word, the counter and the ring size change nothing.
#include "source/qxkavp/kdx3/ai/tKDX3AI_HWTSPErrorResolver.h"

#include "support/tReport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace qxtest {
namespace {

constexpr const char* kFile = "source/qxkavp/kdx3/ai/tKDX3AI_HWTSPErrorResolver";

struct tCase {
    std::uint32_t flags;  // bits 24-26
    tReport expected;
};
const tCase kCases[] = {
    {0x0000000, kClean},
    {0x1000000, {-200714, kFile, 47}},
    {0x2000000, {-200019, kFile, 42}},
    {0x3000000, {-200019, kFile, 42}},
    {0x4000000, {-201319, kFile, 37}},
    {0x5000000, {-201319, kFile, 37}},
    {0x6000000, {-201319, kFile, 37}},
    {0x7000000, {-201319, kFile, 37}},
};

TEST(tKDX3AI_HWTSPErrorResolver, TheFirstFlagSetIsReportedWhateverElseTheWordHolds) {
    nQXVEXOP100::tKDX3AI_HWTSPErrorResolver resolver;
    std::mt19937 random(24);
    for (const tCase& c : kCases) {
        for (int round = 0; round < 16; ++round) {
            // Random counter bits and random bits 27-31 beside the flags under test.
            const std::uint32_t word = c.flags | (random() & 0xF8FFFFFFu);
            SCOPED_TRACE(testing::Message() << std::hex << word);
            nQXHLOG100::tStatus2 status;
            resolver.resolveError(word, random(), random() & 0xFF, status);
            expectReport(status, c.expected.code, c.expected.file.c_str(), c.expected.line);
        }
    }
}

// A report goes in by the merge rule: an earlier error stays, a warning gives way.
TEST(tKDX3AI_HWTSPErrorResolver, AReportMergesIntoTheStatus) {
    nQXVEXOP100::tKDX3AI_HWTSPErrorResolver resolver;
    nQXHLOG100::tStatus2 error;
    error.setCode(-1, "test", "earlier", 1);
    resolver.resolveError(0x4000000, 0, 4, error);
    EXPECT_EQ(reportOf(error), (tReport{-1, "earlier", 1}));
    nQXHLOG100::tStatus2 warning;
    warning.setCode(1, "test", "earlier", 1);
    resolver.resolveError(0x4000000, 0, 4, warning);
    expectReport(warning, -201319, kFile, 37);
}

}  // namespace
}  // namespace qxtest
