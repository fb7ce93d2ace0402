// The many-channel front end's entry word called on its own: a pair the terminal table refuses, or
// an incoming error, answers false and leaves the word as it was, so that no caller writes it.
#include "source/qxkavp/kdx3/ai/tManyChannelZenkAIScanningFrontEndPrimitive.h"

#include "support/frontEndChannels.h"
#include "support/makeFailed.h"
#include "support/tReport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tManyChannelZenkAIScanningFrontEndPrimitive;

constexpr const char* kFile = "source/qxkavp/kdx3/ai/tManyChannelZenkAIScanningFrontEndPrimitive";
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

TEST(tManyChannelZenkAIScanningFrontEndPrimitiveEdge, ARefusedEntryAnswersFalseAndWritesNoWord) {
    struct tCase {
        const char* name;
        tChannel channel;
        bool incomingError;
        tReport expected;
    };
    const tCase cases[] = {
        {"negative the 257 row refuses", {257, 261}, false, {-50003, kFile, 171}},
        {"positive without a row of its own", {302, 256}, false, {-50003, kFile, 171}},
        {"incoming error on an accepted pair", {20, 257}, true, {kIncomingError, "test", 1}},
    };
    tManyChannelZenkAIScanningFrontEndPrimitive frontEnd;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        if (c.incomingError) makeFailed(status);
        std::uint32_t word = kUntouched;
        EXPECT_FALSE(frontEnd.entryWord(entryOf(c.channel), 0, 0, &word, status));
        EXPECT_EQ(word, kUntouched);
        EXPECT_EQ(reportOf(status), c.expected);
    }
    // The accepted pair on a clean status, for contrast: true and its word.
    tStatus2 status;
    std::uint32_t word = kUntouched;
    EXPECT_TRUE(frontEnd.entryWord(entryOf({20, 257}), 2, 1, &word, status));
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(word, 0x9414u);
}

}  // namespace
}  // namespace qxtest
