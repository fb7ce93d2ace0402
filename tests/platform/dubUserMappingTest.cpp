// Memory-block references over a range of kernel memory: assigning, locking and mapping it into the
// calling thread's process, the undoing steps, and the process id the bench gives each thread.
#include "dubFixture.h"

#include <qx/bench/processes.h>
#include <qx/bench/testbench.h>
#include <qx/dub/memBlock.h>
#include <qx/dub/process.h>
#include <qx/wep/wepMemory.h>
#include <qx/wep/wepPageList.h>

#include <cstdint>
#include <thread>

namespace qxtest {
namespace {

using tUserMapping = qxtest::tDubTest;
using tMappings = std::vector<qxbench::tUserMapping>;

// Gives a test two pages mapped as one kernel range of 0x2000 bytes. The list and its mapping hold
// one allocation each, so a test compares with live_ + 2 while both are up, and TearDown compares
// with live_ itself.
class tKernelRange : public tDubTest {
protected:
    void SetUp() override {
        tDubTest::SetUp();
        live_ = qxbench::liveAllocations();
        list_ = nQXWEP220_tPageList_createFromAllocation(2, 0);
        kernel_ = static_cast<std::uint8_t*>(nQXWEP220_tPageList_mapToKernel(list_, 0, 2));
        ASSERT_NE(kernel_, nullptr);
    }
    void TearDown() override {
        nQXWEP220_tPageList_unmapFromKernel(list_, kernel_);
        nQXWEP220_tPageList_destroy(list_);
        // A test may have given this thread another process id, which would otherwise stay for
        // later tests on it.
        qxbench::setCurrentProcessId(qxbench::kDefaultProcessId);
        EXPECT_EQ(qxbench::liveAllocations(), live_);
        tDubTest::TearDown();
    }

    std::int64_t live_ = 0;
    nQXWEP_tPageList* list_ = nullptr;
    std::uint8_t* kernel_ = nullptr;
};

TEST_F(tKernelRange, AUserMappingIsASecondAddressOfTheSameBytes) {
    tMemBlockReferenceBase block;
    std::int32_t status = 0;
    qxbench::setCurrentProcessId(7);
    // 0x10 + 0x1FF0 = 0x2000, so the range starts inside the first page and ends exactly with the
    // mapping.
    block.assignExternalPointer(kernel_ + 0x10, 0x1FF0, 6, 2, &status);
    block.lockBlock(&status);
    // The offset counts from the assigned address: user byte 0 is kernel_[0x10 + 0x800] =
    // kernel_[0x810], and user byte 0xFFF is kernel_[0x180F]. The view therefore crosses from the
    // first page into the second at kernel_[0x1000].
    auto* user = static_cast<std::uint8_t*>(block.mapMemoryToUserMode(0x1000, 0x800, &status));
    ASSERT_EQ(status, 0);
    ASSERT_NE(user, nullptr);
    EXPECT_NE(user, kernel_ + 0x810);
    EXPECT_EQ(qxbench::userMappings(), (tMappings{{7, user, 0x1000}}));
    kernel_[0x810] = 0xA5;
    kernel_[0x180F] = 0x5A;
    EXPECT_EQ(user[0], 0xA5);
    EXPECT_EQ(user[0xFFF], 0x5A);
    user[0x10] = 0x3C;
    EXPECT_EQ(kernel_[0x820], 0x3C);

    block.unmapMemoryFromUserMode(&status);
    block.unlockBlock(&status);
    block.unassignExternalPointer(&status);
    EXPECT_EQ(qxbench::userMappings(), tMappings{});
    // The reference can take a range again.
    block.assignExternalPointer(kernel_, 0x2000, 6, 2, &status);
    // Also covers the undoing steps above, as an assignment leaves an incoming error in place.
    EXPECT_EQ(status, 0);
}

TEST_F(tKernelRange, EachStepRefusesWhatItCannotDo) {
    // The expected codes are per step, and the steps run on even after a refusal, so a row also
    // shows what a failed assignment or lock does to the steps after it.
    struct tCase {
        const char* name;
        void* address;
        std::uint64_t size;
        bool lock;
        std::uint64_t mapSize;
        std::uint64_t mapOffset;
        std::int32_t assignCode;
        std::int32_t lockCode;
        std::int32_t mapCode;
    };
    std::uint8_t stack[64];
    // Assignment refuses a null address and a zero size but accepts a range that no pages back;
    // the lock refuses that. Past the mapping: 0x1000 + 0x1001 = 0x2001, one byte more than
    // 0x2000. Beyond the range: 0x81 + 0x80 = 0x101, one byte more than 0x100.
    const tCase cases[] = {
        {"no address", nullptr, 0x100, true, 0x100, 0, -50004, -50150, -50150},
        {"no bytes", kernel_, 0, true, 0x100, 0, -50150, -50150, -50150},
        {"past the kernel mapping", kernel_ + 0x1000, 0x1001, true, 0x100, 0, 0, -50150, -50150},
        {"memory no page list holds", stack, sizeof stack, true, 0x10, 0, 0, -50150, -50150},
        {"not locked", kernel_, 0x100, false, 0x100, 0, 0, 0, -50150},
        {"beyond the range", kernel_, 0x100, true, 0x80, 0x81, 0, 0, -50150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tMemBlockReferenceBase block;
        // Each step gets its own status starting at 0, because an error handed on would keep the
        // next step from acting.
        std::int32_t assign = 0;
        block.assignExternalPointer(c.address, c.size, 6, 2, &assign);
        EXPECT_EQ(assign, c.assignCode);
        std::int32_t lock = 0;
        if (c.lock) block.lockBlock(&lock);
        EXPECT_EQ(lock, c.lockCode);
        std::int32_t map = 0;
        EXPECT_EQ(block.mapMemoryToUserMode(c.mapSize, c.mapOffset, &map), nullptr);
        EXPECT_EQ(map, c.mapCode);
    }
    // A second range, a second lock and a second user mapping are refused; an incoming error does nothing.
    tMemBlockReferenceBase block;
    std::int32_t status = 0;
    block.assignExternalPointer(kernel_, 0x100, 6, 2, &status);
    block.lockBlock(&status);
    void* user = block.mapMemoryToUserMode(0x100, 0, &status);
    ASSERT_NE(user, nullptr);
    // The block stays assigned, locked and mapped throughout, so each pass repeats one step that
    // is already done.
    for (int step = 0; step < 3; ++step) {
        std::int32_t again = 0;
        if (step == 0) block.assignExternalPointer(kernel_, 0x100, 6, 2, &again);
        if (step == 1) block.lockBlock(&again);
        if (step == 2) {
            EXPECT_EQ(block.mapMemoryToUserMode(0x100, 0, &again), nullptr);
        }
        EXPECT_EQ(again, -50150) << step;
    }
    // Stands for an error from an earlier step. That it is still -1 afterwards, not a code of
    // these calls, shows that they left it alone.
    std::int32_t failed = -1;
    tMemBlockReferenceBase other;
    other.assignExternalPointer(kernel_, 0x100, 6, 2, &failed);
    other.lockBlock(&failed);
    EXPECT_EQ(other.mapMemoryToUserMode(0x100, 0, &failed), nullptr);
    EXPECT_EQ(failed, -1);
    EXPECT_EQ(qxbench::userMappings().size(), 1u);
}

// Destroying the reference undoes what is still in place; locking and mapping are allocations.
TEST_F(tKernelRange, DestructionUndoesAndFailuresLeaveNothing) {
    {
        tMemBlockReferenceBase block;
        block.assignExternalPointer(kernel_, 0x2000, 6, 2, nullptr);
        block.lockBlock(nullptr);
        EXPECT_NE(block.mapMemoryToUserMode(0x2000, 0, nullptr), nullptr);
        EXPECT_EQ(qxbench::liveAllocations(), live_ + 2 + 2);  // the list and its mapping, lock and view
    }
    EXPECT_EQ(qxbench::userMappings(), tMappings{});
    EXPECT_EQ(qxbench::liveAllocations(), live_ + 2);
    // Fault 1 hits the lock: the mapping then keeps the incoming -50352 instead of reporting
    // -50150 for an unlocked block. Fault 2 hits the mapping, with the lock already held.
    for (std::uint64_t fail = 1; fail <= 2; ++fail) {
        SCOPED_TRACE(fail);
        tMemBlockReferenceBase block;
        std::int32_t status = 0;
        block.assignExternalPointer(kernel_, 0x2000, 6, 2, &status);
        qxbench::failNthAllocation(fail);
        block.lockBlock(&status);
        EXPECT_EQ(block.mapMemoryToUserMode(0x2000, 0, &status), nullptr);
        qxbench::clearAllocationFaults();
        EXPECT_EQ(status, -50352);
        // Runs with the error still in status. In the second pass the lock exists, and the count
        // below expects it to be released all the same.
        block.unlockBlock(&status);
        EXPECT_EQ(qxbench::liveAllocations(), live_ + 2);
    }
}

// A user mapping keeps the pages it shows: the list destroyed under it leaves the bus at once, but
// its pages stay readable in the process and are freed at the mapping's end (the last of two).
TEST_F(tUserMapping, APageListDestroyedUnderAUserMappingIsFreedAtItsLastUnmapping) {
    const std::int64_t live = qxbench::liveAllocations();
    nQXWEP_tPageList* list = nQXWEP220_tPageList_createFromAllocation(1, 0);
    auto* kernel = static_cast<std::uint8_t*>(nQXWEP220_tPageList_mapToKernel(list, 0, 1));
    ASSERT_NE(kernel, nullptr);
    // Taken while the list still exists, for the device write tried after its destruction.
    std::uint64_t bus = 0;
    nQXWEP220_tPageList_getPhysicalAddress(list, 0, &bus, nullptr);
    tMemBlockReferenceBase first;
    tMemBlockReferenceBase second;
    std::int32_t status = 0;
    auto* user = static_cast<std::uint8_t*>(nullptr);
    for (tMemBlockReferenceBase* block : {&first, &second}) {
        block->assignExternalPointer(kernel, 0x100, 6, 2, &status);
        block->lockBlock(&status);
        // After the loop user holds the second block's view, which is why it can still be read
        // below once the first is unmapped.
        user = static_cast<std::uint8_t*>(block->mapMemoryToUserMode(0x100, 0, &status));
    }
    ASSERT_EQ(status, 0);
    kernel[0x20] = 0xC3;
    nQXWEP220_tPageList_unmapFromKernel(list, kernel);
    nQXWEP220_tPageList_destroy(list);
    EXPECT_EQ(user[0x20], 0xC3);
    // The kernel mapping is no longer counted, but the destroyed list still is.
    EXPECT_EQ(qxbench::liveAllocations(), live + 1 + 2 * 2);  // the list; each mapping's lock and view
    // Off the bus: a device write there is refused.
    const std::uint8_t word[4] = {};
    EXPECT_FALSE(qxbench::dmaWrite(bus, word, sizeof word));
    EXPECT_EQ(qxbench::takeFailures().size(), 1u);
    for (tMemBlockReferenceBase* block : {&first, &second}) {
        EXPECT_EQ(user[0x20], 0xC3);
        block->unmapMemoryFromUserMode(&status);
        block->unlockBlock(&status);
        block->unassignExternalPointer(&status);
    }
    EXPECT_EQ(qxbench::liveAllocations(), live);
    EXPECT_EQ(qxbench::userMappings(), tMappings{});
}

TEST_F(tUserMapping, EachThreadRunsForTheProcessItWasGiven) {
    EXPECT_EQ(tProcessUtility::getCurrentProcessId(), qxbench::kDefaultProcessId);
    qxbench::setCurrentProcessId(99);
    std::uint64_t other = 0;
    // A new thread starts with the default id, not with the 99 of the thread that created it.
    std::thread([&] { other = tProcessUtility::getCurrentProcessId(); }).join();
    EXPECT_EQ(tProcessUtility::getCurrentProcessId(), 99u);
    EXPECT_EQ(other, qxbench::kDefaultProcessId);
    // This test lacks the TearDown of tKernelRange, so it restores the id itself.
    qxbench::setCurrentProcessId(qxbench::kDefaultProcessId);
}

}  // namespace
}  // namespace qxtest
