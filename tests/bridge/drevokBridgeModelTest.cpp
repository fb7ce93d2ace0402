// The virtual board's bridge as the driver meets it, driven by hand through the kernel layer.
#include "tBridgeTest.h"

#include <qx/bench/kernelLayer.h>
#include <qx/wep/wepMemory.h>
#include <qx/wep/wepPageList.h>

#include <array>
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
        {0x94000A00, true, 0xA00},       {0x40000000, false, 0xA00}, {0x54000500, false, 0},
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
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(bridge_.interruptAsserted());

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

}  // namespace
