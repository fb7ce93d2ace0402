// The Quenta single-point error flags: a pushed counter further ahead of the consumed one than the
// ring holds (distance taken modulo 2^24) is a lost point before any flag is looked at.
#include "source/qxkavp/kdx3/ai/tQuentaAI_HWTSPErrorResolver.h"

#include "support/tReport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace qxtest {
namespace {

constexpr const char* kFile = "source/qxkavp/kdx3/ai/tQuentaAI_HWTSPErrorResolver";
constexpr const char* kKDX3File = "source/qxkavp/kdx3/ai/tKDX3AI_HWTSPErrorResolver";

TEST(tQuentaAI_HWTSPErrorResolver, TheCounterDistanceIsTakenModulo2To24) {
    struct tCase {
        std::uint32_t word;
        std::uint32_t counter;
        std::uint32_t records;
        tReport expected;
    };
    const tCase cases[] = {
        {0x000010, 0x000014, 4, kClean},                     // 4 behind: not more than the ring
        {0x000010, 0x000015, 4, {-200714, kFile, 51}},       // 5 behind
        {0xFFFFFE, 0x000001, 4, kClean},                     // 3 across the wrap
        {0xFFFFFE, 0x000003, 4, {-200714, kFile, 51}},       // 5 across the wrap
        {0x000002, 0x000000, 4, {-200714, kFile, 51}},       // ahead: 2^24 - 2
        {0x4FFFFFE, 0x000001, 4, {-201319, kKDX3File, 37}},  // the flags are not counter bits
        {0x4FFFFFE, 0x000003, 4, {-200714, kFile, 51}},      // the distance comes first
        {0x1000010, 0x000012, 2, {-200714, kKDX3File, 47}},
        {0x2000010, 0x3000012, 2, {-200019, kKDX3File, 42}},  // counter bits above 24 ignored
        {0xFF000000, 0xFF000000, 0, {-201319, kKDX3File, 37}},
    };
    nQXVEXOP100::tQuentaAI_HWTSPErrorResolver resolver;
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.word << " " << c.counter << " " << c.records);
        nQXHLOG100::tStatus2 status;
        resolver.resolveError(c.word, c.counter, c.records, status);
        expectReport(status, c.expected.code, c.expected.file.c_str(), c.expected.line);
    }
}

// Random words within the ring's reach fall through to the KDX3 rule, those beyond it do not.
TEST(tQuentaAI_HWTSPErrorResolver, RandomWordsWithinAndBeyondTheRing) {
    nQXVEXOP100::tQuentaAI_HWTSPErrorResolver resolver;
    std::mt19937 random(51);
    for (int round = 0; round < 200; ++round) {
        const std::uint32_t records = 1 + random() % 64;
        const std::uint32_t counter = random();
        const std::uint32_t behind = random() % (2 * records + 2);
        const std::uint32_t flags = random() & 0xFF000000u;
        const std::uint32_t word = flags | ((counter - behind) & 0xFFFFFF);
        SCOPED_TRACE(testing::Message() << std::hex << word << " " << counter << " " << records);
        nQXHLOG100::tStatus2 status;
        resolver.resolveError(word, counter, records, status);
        if (behind > records) {
            expectReport(status, -200714, kFile, 51);
        } else if ((flags & 0x7000000) == 0) {
            expectReport(status, 0, "", 0);
        } else {
            expectReportFrom(status,
                             (flags & 0x4000000)   ? -201319
                             : (flags & 0x2000000) ? -200019
                                                   : -200714,
                             kKDX3File);
        }
    }
}

}  // namespace
}  // namespace qxtest
