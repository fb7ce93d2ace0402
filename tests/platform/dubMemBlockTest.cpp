/*
 * Checks a block reference that owns at most one zeroed, page-aligned block: allocate fills it,
 * getPageLockedPointer gives the base address, and free or the destructor returns the memory. The
 * bench's count of live allocations shows that each path gives back what it took, and its recorded
 * failures show an access outside a mapped region.
 */
#include "dubFixture.h"

#include <qx/dub/memBlock.h>
#include <qx/wep/wepMemory.h>

#include <cstdint>

namespace {

using tMemBlock = qxtest::tDubTest;

TEST_F(tMemBlock, AllocatesAZeroedPageAlignedBlockTheKernelLayerMayAccess) {
    const auto live = qxbench::liveAllocations();
    tMemBlockReferenceBase block;
    std::int32_t status = 0;
    block.allocate(0x20005, 4, 0x10, &status);
    auto* base = static_cast<std::uint8_t*>(block.getPageLockedPointer(&status));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(base) % 4096, 0u);
    EXPECT_EQ(qxbench::liveAllocations(), live + 1);
    // 0x20000 is 32 whole pages, so this reads the first four of the five bytes that spill into a
    // 33rd.
    EXPECT_EQ(nQXWEP100_memoryRead32(base + 0x20000), 0u);
    nQXWEP100_memoryWrite32(base + 0x1C, 0x2000);
    EXPECT_EQ(*reinterpret_cast<std::uint32_t*>(base + 0x1C), 0x2000u);
    EXPECT_EQ(qxbench::failureCount(), 0u);
    block.free(&status);
    EXPECT_EQ(qxbench::liveAllocations(), live);
    nQXWEP100_memoryRead32(base);  // no longer a mapped region
    EXPECT_EQ(qxbench::takeFailures().size(), 1u);
    EXPECT_EQ(block.getPageLockedPointer(&status), nullptr);
    EXPECT_EQ(status, -50150);
}

TEST_F(tMemBlock, RefusesBadSizesASecondBlockAndFailedAllocations) {
    const auto live = qxbench::liveAllocations();
    tMemBlockReferenceBase block;
    // Zero and one byte more than 2^30 are both refused before anything is held.
    for (const std::uint64_t size : {std::uint64_t{0}, (std::uint64_t{1} << 30) + 1}) {
        std::int32_t status = 0;
        block.allocate(size, 4, 0x10, &status);
        EXPECT_EQ(status, -50150);
    }
    std::int32_t status = 0;
    qxbench::failNthAllocation(1);
    block.allocate(0x1000, 4, 0x10, &status);
    // After a failed allocation the reference is still empty, so the next allocate on it succeeds.
    EXPECT_EQ(status, -50352);
    EXPECT_EQ(qxbench::liveAllocations(), live);
    status = 0;
    block.allocate(0x1000, 4, 0x10, &status);
    void* first = block.getPageLockedPointer(&status);
    // The status is 0 here, so the refusal comes from the block already held.
    block.allocate(0x1000, 4, 0x10, &status);
    EXPECT_EQ(status, -50150);
    EXPECT_EQ(block.getPageLockedPointer(nullptr), first);  // the first block stays
    status = -50003;
    block.free(&status);  // freeing acts whatever the status holds
    EXPECT_EQ(qxbench::liveAllocations(), live);
    block.allocate(0x1000, 4, 0x10, &status);  // nothing on an incoming error
    EXPECT_EQ(block.getPageLockedPointer(nullptr), nullptr);
}

TEST_F(tMemBlock, DestructionFreesABlockStillHeld) {
    const auto live = qxbench::liveAllocations();
    {
        tMemBlockReferenceBase block;
        block.allocate(0x1000, 4, 0x10, nullptr);
        EXPECT_EQ(qxbench::liveAllocations(), live + 1);
    }
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

}  // namespace
