// The virtual KDX3's interrupt side: what its interrupt registers do to a source, what its group
// status registers show, and when it pushes.
#include "interrupts/tBlockInterruptTest.h"

#include <qx/bench/kernelLayer.h>
#include <qx/wep/wepMemory.h>
#include <qx/wep/wepPageList.h>

#include <functional>

namespace qxtest {
namespace {

using qxhw::tKDX3Group;

using tKDX3InterruptModel = tBlockInterruptTest;

// Enable bits in the first register, disable bits in the second, acknowledge bits clear a pending
// source; the bus interface shows pending and enabled sources of enabled groups; nothing is pushed
// while MSI is off.
TEST_F(tKDX3InterruptModel, RegistersSteerSourcesAndTheGroupWordsShowThem) {
    auto& chip = board_.interrupts();
    auto write = [this](std::uint64_t offset, std::uint32_t value) {
        nQXWEP100_memoryWrite32(board_.kdx3(offset), value);
    };
    auto read16 = [this](std::uint64_t offset) { return nQXWEP100_memoryRead16(board_.kdx3(offset)); };

    write(0x3AC, 0x00081000);  // counter 2, source 3: enable (with its acknowledge bit)
    EXPECT_TRUE(chip.enabled(tKDX3Group::kCounter2, 3));
    EXPECT_FALSE(chip.raise(tKDX3Group::kCounter2, 3));  // MSI off: no push
    EXPECT_TRUE(chip.pending(tKDX3Group::kCounter2, 3));
    EXPECT_EQ(read16(0x7A), 0u);  // the group is not enabled yet
    write(0x78, 0x10);            // group 4 on
    EXPECT_EQ(read16(0x7A), 0x8u);
    EXPECT_EQ(read16(0x70), 0x10u);
    write(0x3AC, 0x00080000);  // acknowledge
    EXPECT_FALSE(chip.pending(tKDX3Group::kCounter2, 3));
    EXPECT_EQ(read16(0x7A), 0u);
    write(0x3B0, 0x1000);  // disable
    EXPECT_FALSE(chip.enabled(tKDX3Group::kCounter2, 3));

    // Change detection: all three operations in one register.
    write(0x554, 0x21);
    EXPECT_TRUE(chip.enabled(tKDX3Group::kDI, 0));
    write(0x554, 0x10);
    EXPECT_FALSE(chip.enabled(tKDX3Group::kDI, 0));

    write(0x78, 0x100000);  // group 4 off
    EXPECT_FALSE(chip.groupEnabled(tKDX3Group::kCounter2));
    EXPECT_EQ(chip.pushCount(), 0u);
}

// Sources are levels: one pending while MSI, its group or its enable was off is pushed when they
// come on; a push the bridge refuses (its buffer not handed back) leaves the sources as they were,
// events too, and goes when the driver hands the buffer back. Only pushes the bridge took count.
TEST_F(tKDX3InterruptModel, APendingSourceIsPushedWhenUnmaskedOrWhenTheBufferIsHandedBack) {
    auto& chip = board_.interrupts();
    auto write = [this](std::uint64_t offset, std::uint32_t value) {
        nQXWEP100_memoryWrite32(board_.kdx3(offset), value);
    };
    auto bridgeWrite = [this](std::uint64_t offset, std::uint32_t value) {
        nQXWEP100_memoryWrite32(static_cast<std::uint8_t*>(board_.bar().base()) + offset, value);
    };
    nQXWEP_tPageList* pages = nQXWEP220_tPageList_createFromAllocation(1, 4);
    ASSERT_NE(pages, nullptr);
    std::uint64_t buffer = 0;
    ASSERT_EQ(nQXWEP220_tPageList_getPhysicalAddress(pages, 0, &buffer, nullptr), 0);
    nQXWEP100_memoryWrite64(static_cast<std::uint8_t*>(board_.bar().base()) + 0x3B8, buffer);
    bridgeWrite(0x3B4, 0x11840);  // six interrupt words, then the group words
    bridgeWrite(0x5C, 0x1);
    const auto pushedWord = [&](tKDX3Group group) {
        std::uint16_t word = 0;
        qxbench::dmaRead(buffer + 24 + 2 * static_cast<std::uint32_t>(group), &word, sizeof word);
        return word;
    };

    struct tStep {
        const char* name;
        std::function<void()> act;
        std::uint32_t pushes;
        std::uint16_t counter2Word;  // as the last push carried it
        bool eventPending;           // counter 2's source 0, which has nothing to acknowledge
    };
    const tStep steps[] = {
        {"raised while MSI and the group are off",
         [&] {
             write(0x3AC, 0x00081000);  // enable source 3
             EXPECT_FALSE(chip.raise(tKDX3Group::kCounter2, 3));
         },
         0, 0, false},
        {"the group comes on: MSI is still off", [&] { write(0x78, 0x10); }, 0, 0, false},
        {"MSI comes on", [&] { write(0x2204, 0x1); }, 1, 0x8, false},
        {"an event the bridge refuses stays",
         [&] {
             write(0x3AC, 0x200);  // enable source 0
             EXPECT_FALSE(chip.raise(tKDX3Group::kCounter2, 0));
             write(0x3AC, 0x00080000);  // acknowledge source 3
         },
         1, 0x8, true},
        {"the buffer handed back takes it", [&] { bridgeWrite(0x5C, 0x80000001); }, 2, 0x1, false},
        {"handed back again: nothing is pending", [&] { bridgeWrite(0x5C, 0x80000001); }, 2, 0x1, false},
    };
    for (const tStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(chip.pushCount(), step.pushes);
        EXPECT_EQ(pushedWord(tKDX3Group::kCounter2), step.counter2Word);
        EXPECT_EQ(chip.pending(tKDX3Group::kCounter2, 0), step.eventPending);
    }

    // A source without an acknowledge, pending while disabled, goes when its enable bit comes on.
    write(0x78, 0x1);  // the analog-input group
    EXPECT_FALSE(chip.raise(tKDX3Group::kAI, 15));
    EXPECT_EQ(chip.pushCount(), 2u);
    write(0x270 + 0x6C, 0x80);
    EXPECT_EQ(chip.pushCount(), 3u);
    EXPECT_EQ(pushedWord(tKDX3Group::kAI), 0x8000u);
    EXPECT_FALSE(chip.pending(tKDX3Group::kAI, 15));
    nQXWEP220_tPageList_destroy(pages);
}

// The group words are 16-bit registers: a 32-bit read across two of them is a recorded failure.
TEST_F(tKDX3InterruptModel, GroupWordsAreSixteenBitRegisters) {
    nQXWEP100_memoryRead32(board_.kdx3(0x72));
    const auto failures = qxbench::takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("does not match the 16-bit register"), std::string::npos) << failures[0];
}

}  // namespace
}  // namespace qxtest
