// The virtual board's bridge as the driver meets it, driven by hand through the kernel layer.
#include "tBridgeTest.h"

#include <qx/bench/clock.h>
#include <qx/hw/bridgeDMAChannel.h>

#include <qx/bench/kernelLayer.h>
#include <qx/wep/wepMemory.h>
#include <qx/wep/wepPageList.h>

#include <array>
#include <functional>
#include <cstring>

namespace {

class tDrevokBridgeModelTest : public qxtest::tBridgeTest {
protected:
    void write32(std::uint64_t offset, std::uint32_t value) {
        nQXWEP100_memoryWrite32(static_cast<std::uint8_t*>(bar_.base()) + offset, value);
    }
    void write64(std::uint64_t offset, std::uint64_t value) {
        nQXWEP100_memoryWrite64(static_cast<std::uint8_t*>(bar_.base()) + offset, value);
    }
    std::uint32_t read32(std::uint64_t offset) {
        return nQXWEP100_memoryRead32(static_cast<std::uint8_t*>(bar_.base()) + offset);
    }
};

TEST_F(tDrevokBridgeModelTest, ShowsItsIdentityAndChannelCapabilities) {
    EXPECT_EQ(read32(0x00), 0xC0107AD0u);
    EXPECT_EQ(read32(0x04), 0x08022918u);
    EXPECT_EQ(read32(0x0C), 0x50389030u);
    EXPECT_EQ(read32(0x10), 0x02090004u);
    EXPECT_EQ(read32(0x1C), 0x2000u);
    EXPECT_EQ(read32(0x1090), 16u);
    EXPECT_EQ(bridge_.dmaChannelCount(), 8u);

    qxbench::tRegisterFile bar16(0x10000, "BAR 0 with 16 channels");
    qxhw::tDrevokBridge bridge16(bar16, 16);
    EXPECT_EQ(bar16.peek32(0x0C), 0x50489030u);
}

TEST_F(tDrevokBridgeModelTest, InterruptControlWritesSwitchEnableAndSources) {
    struct tCase {
        std::uint32_t written;
        bool enabled;
        std::uint32_t sources;
    };
    const tCase cases[] = {
        {0x94000A00, true, 0xA00},      {0x40000000, false, 0xA00},     {0x54000500, false, 0},
        {0xA4000500, true, 0x01000000}, {0x98000600, true, 0x02000200}, {0x80000000, true, 0x02000200},
        {0x00000002, true, 0x02000200},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.written);
        write32(0x5C, c.written);
        EXPECT_EQ(bridge_.interruptEnabled(), c.enabled);
        EXPECT_EQ(bridge_.enabledSources(), c.sources);
        EXPECT_EQ(read32(0x5C), 0u);  // reads tell the interrupt's state, not what was written
    }
}

TEST_F(tDrevokBridgeModelTest, DeliversInterruptsIntoTheProgrammedBufferOnlyWhenArmed) {
    nQXWEP_tPageList* pages = nQXWEP220_tPageList_createFromAllocation(1, 4);
    ASSERT_NE(pages, nullptr);
    std::uint64_t busAddress = 0;
    std::uint64_t length = 0;
    ASSERT_EQ(nQXWEP220_tPageList_getPhysicalAddress(pages, 0, &busAddress, &length), 0);
    int raised = 0;
    bridge_.setInterruptCallback([&] { ++raised; });
    const std::array<std::uint32_t, 2> words{0x50000003, 0x00000A00};
    const std::array<std::uint16_t, 11> groups{0x0100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0001};

    EXPECT_FALSE(bridge_.raiseInterrupt(words, groups));  // no buffer yet
    write64(0x3B8, busAddress);
    write32(0x3B4, 0x11840);
    EXPECT_TRUE(bridge_.wordBufferOn());
    EXPECT_EQ(bridge_.wordBufferAddress(), busAddress);
    EXPECT_EQ(bridge_.wordCount(), 6u);
    EXPECT_EQ(bridge_.statusAreaBytes(), 64u);
    EXPECT_FALSE(bridge_.raiseInterrupt(words, groups));  // not handed over yet

    write32(0x5C, 1);
    EXPECT_EQ(read32(0x5C), 1u);
    EXPECT_TRUE(bridge_.raiseInterrupt(words, groups));
    EXPECT_EQ(raised, 0);  // held while the interrupt is masked
    EXPECT_TRUE(bridge_.interruptPending());
    EXPECT_FALSE(bridge_.interruptAsserted());
    EXPECT_EQ(read32(0x5C), 0x80000000u);
    std::array<std::uint8_t, 88> seen{};
    ASSERT_TRUE(qxbench::dmaRead(busAddress, seen.data(), seen.size()));
    std::array<std::uint8_t, 88> expected{0x03, 0, 0, 0x50, 0x00, 0x0A, 0, 0};
    expected[24] = 0x00;
    expected[25] = 0x01;
    expected[44] = 0x01;
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(bridge_.raiseInterrupt(words, groups));  // the buffer holds an undelivered interrupt

    write32(0x5C, 0x80000001);  // re-arm
    EXPECT_FALSE(bridge_.interruptPending());
    EXPECT_EQ(read32(0x5C), 1u);
    EXPECT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 1>{0x10000001}, {}));
    EXPECT_TRUE(bridge_.interruptAsserted());
    EXPECT_EQ(raised, 0);  // delivered by the bench, not from inside the raise
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 1u);
    EXPECT_EQ(raised, 1);

    // A bridge cannot put more into the buffer than its geometry holds.
    write32(0x5C, 0x80000001);
    EXPECT_FALSE(bridge_.raiseInterrupt(std::array<std::uint32_t, 7>{}, {}));
    const auto failures = qxbench::takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("does not fit"), std::string::npos);

    write32(0x3B4, 0);
    EXPECT_FALSE(bridge_.wordBufferOn());
    EXPECT_FALSE(bridge_.raiseInterrupt(words, groups));
    nQXWEP220_tPageList_destroy(pages);
}

// The interrupt is a level: pending and enabled. An enable write raises one taken while masked, a
// mask before the bench delivers withdraws it, a hand-back ends it; each delivery runs when the
// bench pumps, after the write that asserted it. Each hand-back tells the arm listeners.
TEST_F(tDrevokBridgeModelTest, TheInterruptIsALevelThatTheBenchDelivers) {
    nQXWEP_tPageList* pages = nQXWEP220_tPageList_createFromAllocation(1, 4);
    ASSERT_NE(pages, nullptr);
    std::uint64_t busAddress = 0;
    ASSERT_EQ(nQXWEP220_tPageList_getPhysicalAddress(pages, 0, &busAddress, nullptr), 0);
    write64(0x3B8, busAddress);
    write32(0x3B4, 0x11840);
    int raised = 0;
    int handedBack = 0;
    bridge_.setInterruptCallback([&] { ++raised; });
    const std::uint64_t listener = bridge_.addArmListener([&] { ++handedBack; });
    const std::array<std::uint32_t, 1> word{0x10000001};

    struct tStep {
        const char* name;
        std::function<void()> act;
        std::size_t delivered;  // by the pump after the step
        bool asserted;
    };
    const tStep steps[] = {
        {"taken while masked",
         [&] {
             write32(0x5C, 0x1);
             EXPECT_TRUE(bridge_.raiseInterrupt(word, {}));
         },
         0, false},
        {"the enable raises it", [&] { write32(0x5C, 0x80000000); }, 1, true},
        {"enabled once more: still the same interrupt", [&] { write32(0x5C, 0x80000000); }, 0, true},
        {"a mask before the pump withdraws it",
         [&] {
             write32(0x5C, 0x40000000);
             write32(0x5C, 0x80000000);
             write32(0x5C, 0x40000000);
         },
         0, false},
        {"handed back and enabled: nothing pending", [&] { write32(0x5C, 0x80000001); }, 0, false},
        {"taken while enabled", [&] { EXPECT_TRUE(bridge_.raiseInterrupt(word, {})); }, 1, true},
    };
    for (const tStep& step : steps) {
        SCOPED_TRACE(step.name);
        const int before = raised;
        step.act();
        EXPECT_EQ(raised, before) << "no delivery from inside the step";
        EXPECT_EQ(qxbench::deliverPendingInterrupts(), step.delivered);
        EXPECT_EQ(raised, before + static_cast<int>(step.delivered));
        EXPECT_EQ(bridge_.interruptAsserted(), step.asserted);
    }
    EXPECT_EQ(handedBack, 2);
    bridge_.removeArmListener(listener);
    write32(0x5C, 0x1);
    EXPECT_EQ(handedBack, 2);
    nQXWEP220_tPageList_destroy(pages);
}

// A DMA channel's word waits while the bridge's buffer holds an undelivered interrupt, and goes as
// soon as the driver hands the buffer back, without waiting for the clock. The channel's status and
// current address are read-only.
TEST_F(tDrevokBridgeModelTest, AChannelWordTheBridgeRefusedGoesWhenTheBufferIsHandedBack) {
    qxhw::tBridgeDMAChannel channel(bar_, bridge_, 2);
    nQXWEP_tPageList* pages = nQXWEP220_tPageList_createFromAllocation(1, 4);
    ASSERT_NE(pages, nullptr);
    std::uint64_t busAddress = 0;
    ASSERT_EQ(nQXWEP220_tPageList_getPhysicalAddress(pages, 0, &busAddress, nullptr), 0);
    write64(0x3B8, busAddress);
    write32(0x3B4, 0x11840);
    write32(0x5C, 0x1);
    const auto firstWord = [&] {
        std::uint32_t word = 0;
        qxbench::dmaRead(busAddress, &word, sizeof word);
        return word;
    };

    channel.endRun(false);
    qxbench::advanceClock(1);
    EXPECT_EQ(firstWord(), 0x10008002u);
    EXPECT_TRUE(bridge_.interruptPending());
    qxbench::dmaWrite(busAddress, std::array<std::uint32_t, 1>{0}.data(), 4);
    channel.endRun(false);
    qxbench::advanceClock(1);
    EXPECT_EQ(firstWord(), 0u) << "refused: the buffer still holds the first";
    write32(0x5C, 0x1);
    EXPECT_EQ(firstWord(), 0x10008002u);
    EXPECT_TRUE(bridge_.interruptPending());

    write32(0x2260, 0x4000);
    EXPECT_EQ(read32(0x2260), 0u);
    write64(0x22A0, 0x1234);
    EXPECT_EQ(bar_.peek(0x22A0, 8), 0u);
    nQXWEP220_tPageList_destroy(pages);
}

// The identity and capability words are read-only: a write leaves them as they are.
TEST_F(tDrevokBridgeModelTest, IdentityAndCapabilityWordsAreReadOnly) {
    for (std::uint64_t offset : {0x00, 0x04, 0x0C, 0x10, 0x1C, 0x1090}) {
        SCOPED_TRACE(offset);
        const std::uint32_t before = read32(offset);
        write32(offset, ~before);
        EXPECT_EQ(read32(offset), before);
        EXPECT_EQ(bar_.peek32(offset), before);
    }
}

}  // namespace
