// The digital-input single-point error flags: overrun before lost point; bit 26 and the other bits
// of the word are no flags here.
#include "source/qxkavp/kdx3/cdio/tKDX3DI_HWTSPErrorResolver.h"

#include "support/tReport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace qxtest {
namespace {

// Runs one resolver over a table of flag words padded with random bits and checks the code, file
// and line reported for each.
constexpr const char* kFile = "source/qxkavp/kdx3/cdio/tKDX3DI_HWTSPErrorResolver";

TEST(tKDX3DI_HWTSPErrorResolver, TheFirstFlagSetIsReportedWhateverElseTheWordHolds) {
    struct tCase {
        std::uint32_t flags;
        tReport expected;
    };
    // Bit 25 expects -200715 and bit 24 expects -200714; 0x3000000 sets both and expects the
    // former, which pins the precedence.
    const tCase cases[] = {
        {0x0000000, kClean},
        {0x4000000, kClean},
        {0x1000000, {-200714, kFile, 42}},
        {0x5000000, {-200714, kFile, 42}},
        {0x2000000, {-200715, kFile, 37}},
        {0x3000000, {-200715, kFile, 37}},
        {0x7000000, {-200715, kFile, 37}},
    };
    nQXVEXOP100::tKDX3DI_HWTSPErrorResolver resolver;
    std::mt19937 random(42);
    for (const tCase& c : cases) {
        for (int round = 0; round < 16; ++round) {
            // The mask clears bits 24 to 26, so the table alone decides them while the noise
            // varies the rest.
            const std::uint32_t word = c.flags | (random() & 0xF8FFFFFFu);
            SCOPED_TRACE(testing::Message() << std::hex << word);
            // A fresh status each round keeps an earlier error from reaching the next check.
            nQXHLOG100::tStatus2 status;
            resolver.resolveError(word, random(), random() & 0xFF, status);
            expectReport(status, c.expected.code, c.expected.file.c_str(), c.expected.line);
        }
    }
}

}  // namespace
}  // namespace qxtest
