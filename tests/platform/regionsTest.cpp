/*
 * Drives the memory access functions and malloc wrappers against regions and register files on the
 * bench, then checks stored bytes, logged accesses and reported failures. An access goes to a
 * registered region or to a register file, where a hook may answer it in place of the storage; a
 * refused one leaves a message for takeFailures to collect. The log and the failure list are
 * shared state outside the test objects, so a test starts and stops the log itself and takes the
 * failures it provoked. A region on the stack has to be unregistered before its array goes out of
 * scope.
 */
#include "support/tBenchTest.h"

#include <qx/wep/wepMemory.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using qxbench::tAccess;
using tRegions = qxtest::tBenchTest;

TEST_F(tRegions, PlainRegionAccessesAreLoggedInOrder) {
    // The array starts at zero and is aligned to 8, so each access below sits on a multiple of its
    // own width.
    alignas(8) std::uint8_t block[16] = {};
    const auto token = qxbench::registerRegion(block, sizeof block, nullptr, "block");
    qxbench::startAccessLog();
    nQXWEP100_memoryWrite32(block + 4, 0x11223344);
    nQXWEP100_memoryWrite16(block + 8, 0xBEEF);
    nQXWEP100_memoryWrite8(block + 10, 0x5A);
    EXPECT_EQ(nQXWEP100_memoryRead32(block + 4), 0x11223344u);
    // Bytes are stored little-endian: 0xBEEF at offset 8 puts 0xEF in byte 8 and 0xBE in byte 9,
    // so a byte read may pick one half of a wider write.
    EXPECT_EQ(nQXWEP100_memoryRead8(block + 9), 0xBEu);
    const auto a = reinterpret_cast<std::uintptr_t>(block);
    // An entry holds direction, address, width in bytes and value; for a read the value is the one
    // it answered. The vectors compare element by element, so a changed order fails too.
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
    // Only the first 4 of the 8 bytes are registered. The rest is still real memory of this array,
    // so a write that slipped through would show in block[4] and harm nothing else.
    const auto token = qxbench::registerRegion(block, 4, nullptr, "small");
    // The read covers bytes 2 to 5 while the region ends after byte 3; a refused read answers all
    // ones.
    EXPECT_EQ(nQXWEP100_memoryRead32(block + 2), 0xFFFFFFFFu);  // straddles the end
    nQXWEP100_memoryWrite8(block + 4, 1);
    EXPECT_EQ(block[4], 0);
    const auto failures = qxbench::takeFailures();
    // An ASSERT, because failures[0] is indexed below. The refused read comes first in the list,
    // the refused write second.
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
    // A hooked write goes to the hook and not to the storage, so command becomes 3 while the read
    // below still finds the poked 0x80.
    bar.onWrite(0x10, [&](std::uint64_t, std::uint8_t, std::uint64_t v) { command = static_cast<std::uint32_t>(v); });
    auto* base = static_cast<std::uint8_t*>(bar.base());
    nQXWEP100_memoryWrite32(base + 0x10, 0x3);
    EXPECT_EQ(command, 0x3u);
    EXPECT_EQ(nQXWEP100_memoryRead32(base + 0x10), 0x80u);
    // The last argument is the register's width in bytes; the hooks above leave it out and are 4
    // bytes wide.
    bar.onRead(
        0x14, [](std::uint64_t, std::uint8_t) { return std::uint64_t{0xCAFE}; }, 2);
    EXPECT_EQ(nQXWEP100_memoryRead16(base + 0x14), 0xCAFEu);
}

// A hook is a register of its width: an access that touches it without matching it (narrower,
// misaligned, wider, straddling) reaches no hook, changes nothing and is reported with its address.
TEST_F(tRegions, AnAccessThatDoesNotMatchAHookedRegisterIsReported) {
    qxbench::tRegisterFile bar(0x100, "bar");
    auto* base = static_cast<std::uint8_t*>(bar.base());
    std::vector<std::uint64_t> written;
    bar.onWrite(0x40, [&](std::uint64_t, std::uint8_t, std::uint64_t v) { written.push_back(v); });
    bar.onRead(0x40, [](std::uint64_t, std::uint8_t) { return std::uint64_t{0x11223344}; });
    // The stored value differs from the 0x11223344 the read hook answers, so a mismatched read
    // shows whether it got the stored bytes or reached the hook.
    bar.poke32(0x40, 0xAABBCCDD);
    struct tCase {
        const char* name;
        bool write;
        std::uint32_t offset;
        std::uint8_t width;
    };
    // Every case touches at least one of the bytes 0x40 to 0x43, but none is 4 bytes wide at 0x40.
    // The read at 0x3E, for instance, covers 0x3E to 0x41, and the write at 0x43 covers 0x43 and
    // 0x44.
    const tCase cases[] = {
        {"byte write", true, 0x40, 1},
        {"byte read", false, 0x41, 1},
        {"misaligned write", true, 0x42, 4},
        {"16-bit read", false, 0x40, 2},
        {"64-bit write over it", true, 0x40, 8},
        {"read straddling its start", false, 0x3E, 4},
        {"write straddling its end", true, 0x43, 2},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t read = 0;
        if (c.write) {
            switch (c.width) {
            case 1: nQXWEP100_memoryWrite8(base + c.offset, 0x5A); break;
            case 2: nQXWEP100_memoryWrite16(base + c.offset, 0x5A5A); break;
            case 4: nQXWEP100_memoryWrite32(base + c.offset, 0x5A5A5A5A); break;
            default: nQXWEP100_memoryWrite64(base + c.offset, 0x5A5A5A5A5A5A5A5A); break;
            }
        } else {
            // Any width other than 1 or 2 is read as 32 bits, so the read cases in the table keep
            // to 1, 2 or 4.
            read = c.width == 1   ? nQXWEP100_memoryRead8(base + c.offset)
                   : c.width == 2 ? nQXWEP100_memoryRead16(base + c.offset)
                                  : nQXWEP100_memoryRead32(base + c.offset);
            // With 0xAABBCCDD stored little-endian, the byte at 0x41 is 0xCC and the 16-bit read
            // at 0x40 gives 0xCCDD.
            EXPECT_EQ(read, bar.peek(c.offset, c.width)) << "a read answers the stored bytes";
        }
        EXPECT_TRUE(written.empty());
        // The eight bytes run from 0x3C to 0x43: the low half is the untouched zeros before the
        // register, the high half its poked value.
        EXPECT_EQ(bar.peek(0x3C, 8), 0xAABBCCDD00000000u) << "nothing was stored";
        // Taking the failures empties the list, so each case is held to exactly one report of its
        // own.
        const auto failures = qxbench::takeFailures();
        ASSERT_EQ(failures.size(), 1u);
        char address[32];
        std::snprintf(address, sizeof address, "0x%zx", reinterpret_cast<std::size_t>(base + c.offset));
        EXPECT_NE(failures[0].find(address), std::string::npos) << failures[0];
        // The message names the register that was hit as well as the access: the write at 0x42 is
        // still reported against offset 0x40.
        EXPECT_NE(failures[0].find("32-bit register at offset 0x40"), std::string::npos) << failures[0];
    }
    // The exact access reaches the hooks; one beside the register touches plain storage only.
    nQXWEP100_memoryWrite32(base + 0x40, 7);
    EXPECT_EQ(nQXWEP100_memoryRead32(base + 0x40), 0x11223344u);
    nQXWEP100_memoryWrite8(base + 0x44, 9);
    EXPECT_EQ(written, std::vector<std::uint64_t>{7});
    EXPECT_EQ(bar.peek(0x44, 1), 9u);

    // Hooks of one direction do not overlap.
    bar.onWrite(
        0x42, [](std::uint64_t, std::uint8_t, std::uint64_t) {}, 2);
    bar.onRead(
        0x3C, [](std::uint64_t, std::uint8_t) { return std::uint64_t{0}; }, 8);
    EXPECT_EQ(qxbench::takeFailures().size(), 2u);
}

// A register read at two widths (a data FIFO): both widths at its offset reach the hook, which is
// told the width; a byte read or one at the upper half is still a mismatch; an unusable pair of
// widths adds no hook.
TEST_F(tRegions, ARegisterReadAtTwoWidthsTakesBoth) {
    qxbench::tRegisterFile bar(0x100, "bar");
    auto* base = static_cast<std::uint8_t*>(bar.base());
    std::vector<std::uint8_t> widths;
    // The last two arguments are the two widths this register may be read at, 4 and 2 bytes.
    bar.onRead(
        0x20,
        [&](std::uint64_t, std::uint8_t width) {
            widths.push_back(width);
            return std::uint64_t{width == 2 ? 0xBEEFu : 0xDEADBEEFu};
        },
        4, 2);
    EXPECT_EQ(nQXWEP100_memoryRead32(base + 0x20), 0xDEADBEEFu);
    EXPECT_EQ(nQXWEP100_memoryRead16(base + 0x20), 0xBEEFu);
    EXPECT_EQ(widths, (std::vector<std::uint8_t>{4, 2}));
    EXPECT_TRUE(qxbench::takeFailures().empty());
    // The values are dropped on purpose: what counts is one report for each read and no new entry
    // in widths.
    nQXWEP100_memoryRead8(base + 0x20);
    nQXWEP100_memoryRead16(base + 0x22);
    EXPECT_EQ(qxbench::takeFailures().size(), 2u);
    EXPECT_EQ(widths.size(), 2u);

    // A second width equal to the first, or one of 3 bytes, is refused with a report.
    bar.onRead(
        0x40, [](std::uint64_t, std::uint8_t) { return std::uint64_t{1}; }, 4, 4);
    bar.onRead(
        0x48, [](std::uint64_t, std::uint8_t) { return std::uint64_t{1}; }, 4, 3);
    EXPECT_EQ(qxbench::takeFailures().size(), 2u);
    // A hook added in spite of the report would answer 1; the zero comes from untouched storage.
    EXPECT_EQ(nQXWEP100_memoryRead32(base + 0x40), 0u);
}

// A read-only register keeps its value when written; the log still shows the write, and poke
// steers it.
TEST_F(tRegions, AReadOnlyRegisterKeepsItsValueWhenWritten) {
    qxbench::tRegisterFile bar(0x100, "bar");
    auto* base = static_cast<std::uint8_t*>(bar.base());
    bar.poke32(0x10, 0xC0FFEE);
    bar.readOnly(0x10);
    bar.readOnly(0x10);  // once more changes nothing
    qxbench::startAccessLog();
    nQXWEP100_memoryWrite32(base + 0x10, 0x12345678);
    EXPECT_EQ(nQXWEP100_memoryRead32(base + 0x10), 0xC0FFEEu);
    const auto a = reinterpret_cast<std::uintptr_t>(base + 0x10);
    // The log shows the value the code tried to write, 0x12345678, although the register did not
    // take it.
    EXPECT_EQ(qxbench::stopAccessLog(),
              (std::vector<tAccess>{{tAccess::kWrite, a, 4, 0x12345678}, {tAccess::kRead, a, 4, 0xC0FFEE}}));
    bar.poke32(0x10, 5);
    EXPECT_EQ(nQXWEP100_memoryRead32(base + 0x10), 5u);
    nQXWEP100_memoryWrite16(base + 0x10, 1);
    // This is the first look at the failures, so the count of one also proves that the full-width
    // write above was not reported; only the 16-bit write, a mismatch, was.
    EXPECT_EQ(qxbench::takeFailures().size(), 1u);
    EXPECT_EQ(bar.peek32(0x10), 5u);
}

// 64-bit accesses are one access each: logged, checked against the regions, answered by hooks.
TEST_F(tRegions, SixtyFourBitAccessesAreLoggedCheckedAndSeenByHooks) {
    alignas(8) std::uint8_t block[16] = {};
    // The region covers 12 of the 16 bytes, so an 8-byte access at offset 8 begins inside it and
    // ends 4 bytes past it, still within the array.
    const auto token = qxbench::registerRegion(block, 12, nullptr, "block");
    const auto a = reinterpret_cast<std::uintptr_t>(block);
    qxbench::startAccessLog();
    nQXWEP100_memoryWrite64(block, 0x0102030405060708);
    EXPECT_EQ(nQXWEP100_memoryRead64(block), 0x0102030405060708u);
    EXPECT_EQ(block[0], 0x08);
    EXPECT_EQ(block[7], 0x01);
    // Straddles the region's end: refused and reported, a read answers all ones.
    nQXWEP100_memoryWrite64(block + 8, 0x1111);
    EXPECT_EQ(nQXWEP100_memoryRead64(block + 8), ~std::uint64_t{0});
    // Byte 8 belongs to the region, yet it stays zero: a refused write stores no part of its
    // value.
    EXPECT_EQ(block[8], 0);
    EXPECT_EQ(qxbench::takeFailures().size(), 2u);
    // Refused accesses are logged like the others, the read with the all ones it answered.
    const std::vector<tAccess> expected = {
        {tAccess::kWrite, a, 8, 0x0102030405060708},
        {tAccess::kRead, a, 8, 0x0102030405060708},
        {tAccess::kWrite, a + 8, 8, 0x1111},
        {tAccess::kRead, a + 8, 8, ~std::uint64_t{0}},
    };
    EXPECT_EQ(qxbench::stopAccessLog(), expected);
    qxbench::unregisterRegion(token);

    qxbench::tRegisterFile bar(0x100, "bar");
    std::vector<std::pair<std::uint8_t, std::uint64_t>> written;
    bar.onWrite(
        0x20, [&](std::uint64_t, std::uint8_t width, std::uint64_t v) { written.emplace_back(width, v); }, 8);
    // The hook puts the width it was told into the low byte, so the 0x08 at the end of the value
    // read proves it was called once for 8 bytes, not for two halves.
    bar.onRead(
        0x28, [](std::uint64_t, std::uint8_t width) { return std::uint64_t{0xAB00000000000000} | width; }, 8);
    auto* base = static_cast<std::uint8_t*>(bar.base());
    nQXWEP100_memoryWrite64(base + 0x20, 0xFEDCBA9876543210);
    EXPECT_EQ(written, (std::vector<std::pair<std::uint8_t, std::uint64_t>>{{8, 0xFEDCBA9876543210}}));
    EXPECT_EQ(nQXWEP100_memoryRead64(base + 0x28), 0xAB00000000000008u);
    // The hooks cover 0x20 to 0x27 and 0x28 to 0x2F, so this write lands in plain storage.
    nQXWEP100_memoryWrite64(base + 0x30, 0x8877665544332211);
    EXPECT_EQ(bar.peek(0x30, 8), 0x8877665544332211u);
}

TEST_F(tRegions, FailsExactlyTheNthAllocation) {
    const auto live = qxbench::liveAllocations();
    // The count starts at this call and strikes once: the second malloc returns null and the third
    // succeeds again.
    qxbench::failNthAllocation(2);
    void* first = nQXWEP100_malloc(8);
    void* second = nQXWEP100_malloc(8);
    void* third = nQXWEP100_malloc(8);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
    // Counted against the number taken at the start, so allocations already live do not matter;
    // the failed one adds nothing.
    EXPECT_EQ(qxbench::liveAllocations(), live + 2);
    nQXWEP100_free(first);
    nQXWEP100_free(third);
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
