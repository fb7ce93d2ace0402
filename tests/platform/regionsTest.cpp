#include "support/tBenchTest.h"

#include <qx/wep/wepMemory.h>

#include <cstdint>

namespace {

using qxbench::tAccess;
using tRegions = qxtest::tBenchTest;

TEST_F(tRegions, PlainRegionAccessesAreLoggedInOrder) {
    alignas(8) std::uint8_t block[16] = {};
    const auto token = qxbench::registerRegion(block, sizeof block, nullptr, "block");
    qxbench::startAccessLog();
    nQXWEP100_memoryWrite32(block + 4, 0x11223344);
    nQXWEP100_memoryWrite16(block + 8, 0xBEEF);
    nQXWEP100_memoryWrite8(block + 10, 0x5A);
    EXPECT_EQ(nQXWEP100_memoryRead32(block + 4), 0x11223344u);
    EXPECT_EQ(nQXWEP100_memoryRead8(block + 9), 0xBEu);
    const auto a = reinterpret_cast<std::uintptr_t>(block);
    const std::vector<tAccess> expected = {
        {tAccess::kWrite, a + 4, 4, 0x11223344}, {tAccess::kWrite, a + 8, 2, 0xBEEF},
        {tAccess::kWrite, a + 10, 1, 0x5A},      {tAccess::kRead, a + 4, 4, 0x11223344},
        {tAccess::kRead, a + 9, 1, 0xBE},
    };
    EXPECT_EQ(qxbench::stopAccessLog(), expected);
    qxbench::unregisterRegion(token);
}

TEST_F(tRegions, AccessOutsideEveryRegionIsReportedWithItsAddress) {
    alignas(8) std::uint8_t block[8] = {};
    const auto token = qxbench::registerRegion(block, 4, nullptr, "small");
    EXPECT_EQ(nQXWEP100_memoryRead32(block + 2), 0xFFFFFFFFu);  // straddles the end
    nQXWEP100_memoryWrite8(block + 4, 1);
    EXPECT_EQ(block[4], 0);
    const auto failures = qxbench::takeFailures();
    ASSERT_EQ(failures.size(), 2u);
    char address[32];
    std::snprintf(address, sizeof address, "0x%zx", reinterpret_cast<std::size_t>(block + 2));
    EXPECT_NE(failures[0].find(address), std::string::npos) << failures[0];
    qxbench::unregisterRegion(token);
}

TEST_F(tRegions, RegisterFileHooksSeparateReadsFromWrites) {
    qxbench::tRegisterFile bar(0x100, "bar");
    std::uint32_t command = 0;
    bar.poke32(0x10, 0x80);  // status bits behind the read side
    bar.onWrite(0x10, [&](std::uint64_t, std::uint8_t, std::uint64_t v) { command = static_cast<std::uint32_t>(v); });
    auto* base = static_cast<std::uint8_t*>(bar.base());
    nQXWEP100_memoryWrite32(base + 0x10, 0x3);
    EXPECT_EQ(command, 0x3u);
    EXPECT_EQ(nQXWEP100_memoryRead32(base + 0x10), 0x80u);
    bar.onRead(0x14, [](std::uint64_t, std::uint8_t) { return std::uint64_t{0xCAFE}; });
    EXPECT_EQ(nQXWEP100_memoryRead16(base + 0x14), 0xCAFEu);
}

TEST_F(tRegions, FailsExactlyTheNthAllocation) {
    const auto live = qxbench::liveAllocations();
    qxbench::failNthAllocation(2);
    void* first = nQXWEP100_malloc(8);
    void* second = nQXWEP100_malloc(8);
    void* third = nQXWEP100_malloc(8);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), live + 2);
    nQXWEP100_free(first);
    nQXWEP100_free(third);
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
