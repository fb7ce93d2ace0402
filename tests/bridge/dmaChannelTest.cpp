/*
 * Drives a DMA channel against a simulated bridge window and compares the register accesses of its
 * calls, in order, with an expected list. The fixture starts the access log once the window
 * exists; takeAccesses returns what was logged since the previous take, so a bare call discards
 * set-up traffic. Values planted or inspected with poke and peek do not show in the log. With the
 * bridge's own registers, channel n's block lies at 0x2000 + n * 0x100, so 0x2258 is register 0x58
 * of channel 2.
 */
#include "tBridgeTest.h"

#include "qxadub/protons/DREVOK/tDREVOKDMAChannel.h"

namespace {

using nQXVEXOR100::nQXADUB000::tDREVOKDMAChannel;
using nQXVEXOR100::nQXADUB000::tDREVOKLink;
using qxtest::R;
using qxtest::R64;
using qxtest::tAccessLog;
using qxtest::W;
using qxtest::W64;

class tDMAChannelTest : public qxtest::tBridgeTest {
protected:
    // The log starts after the base set-up, so the accesses made there stay out of the first take.
    void SetUp() override {
        tBridgeTest::SetUp();
        qxbench::startAccessLog();
    }
    // Only meaningful for a channel that has a block: a refused one returns null from getBlock.
    std::uint64_t offsetOf(const tDREVOKDMAChannel& channel) const {
        return static_cast<std::uint8_t*>(channel.getBlock()) - static_cast<std::uint8_t*>(window_.base);
    }
};

TEST_F(tDMAChannelTest, LocatesItsBlockFromTheBridgeCapabilities) {
    // A negative value cannot be a real offset, so it can stand for a null block in the table.
    constexpr std::int64_t kNotLocated = -1;
    struct tCase {
        std::uint32_t capabilities;  // 0 keeps the bridge's own registers
        std::uint32_t firstBlock;
        std::uint32_t channel;
        std::uint64_t stride;  // 0 when not located
        std::int64_t block;
    };
    // The stride is two to the power of bits 19:16 of the capabilities: 0x500A9030 gives 10, so
    // 1024, and channel 2 lies at 0x4000 + 2 * 0x400 = 0x4800. A block needs 0xA8 bytes, up to the
    // end of the 64-bit register at 0xA0: at 0xFF58 it ends exactly at 0x10000, while a stride of
    // 0x80 would overlap the next channel.
    const tCase cases[] = {
        {0, 0, 0, 256, 0x2000},
        {0, 0, 3, 256, 0x2300},
        {0, 0, 7, 256, 0x2700},
        {0x500A9030, 0x4000, 2, 1024, 0x4800},
        // The offset is a 64-bit sum: a block past 4 GiB does not wrap back into the window.
        {0x50389030, 0xFFFFFF00, 1, 0, kNotLocated},
        {0xFFFFFFFF, 0xFFFFFFFF, 1, 0, kNotLocated},  // 32 bits would give 0x7FFF
        // Over the bridge's own registers, or over the neighbouring channel's block.
        {0x50389030, 0x608, 0, 0, kNotLocated},
        {0x50379030, 0x2000, 0, 0, kNotLocated},
        {0x50389030, 0xFF58, 0, 256, 0xFF58},
        {0x50389030, 0xFF58, 1, 0, kNotLocated},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.capabilities << " " << c.firstBlock << " " << c.channel);
        // Poked values stay for the following cases, so the rows that rely on the bridge's own
        // registers must come first.
        if (c.capabilities != 0) {
            bar_.poke32(0x0C, c.capabilities);
            bar_.poke32(0x1C, c.firstBlock);
        }
        void* block = nullptr;
        std::uint64_t stride = 0;
        EXPECT_EQ(tDREVOKDMAChannel::locateChannelBlock(&window_, c.channel, block, stride), c.block != kNotLocated);
        EXPECT_EQ(stride, c.stride);
        EXPECT_EQ(block == nullptr ? kNotLocated
                                   : static_cast<std::uint8_t*>(block) - static_cast<std::uint8_t*>(bar_.base()),
                  c.block);
        // Both registers are read once, in this order, even when the block is then refused.
        EXPECT_EQ(takeAccesses(), (tAccessLog{R(0x0C, bar_.peek32(0x0C)), R(0x1C, bar_.peek32(0x1C))}));
    }
}

TEST_F(tDMAChannelTest, ConstructionLocatesAndResets) {
    tDREVOKDMAChannel channel(&window_, 3);
    EXPECT_EQ(offsetOf(channel), 0x2300u);
    EXPECT_EQ(channel.getStride(), 256u);
    EXPECT_EQ(channel.getChannelIndex(), 3u);
    EXPECT_FALSE(channel.isActive());
    // Two reads locate the block, then reset makes three writes: 1 to register 0x54, the stop
    // command 2 to 0x58, and 2 to 0x54.
    EXPECT_EQ(takeAccesses(),
              (tAccessLog{R(0x0C, 0x50389030), R(0x1C, 0x2000), W(0x2354, 1), W(0x2358, 2), W(0x2354, 2)}));

    // A status that already carries an error keeps the constructor from reading the bridge or
    // resetting anything.
    nQXVEXOR100::nQXADUBS100::tStatus failed;
    failed.code = -52000;
    tDREVOKDMAChannel untouched(&window_, 3, failed);
    EXPECT_EQ(untouched.getBlock(), nullptr);
    EXPECT_EQ(untouched.getStride(), 0u);
    EXPECT_TRUE(takeAccesses().empty());

    nQXVEXOR100::nQXADUBS100::tStatus clean;
    tDREVOKDMAChannel withStatus(&window_, 1, clean);
    EXPECT_EQ(offsetOf(withStatus), 0x2100u);
    EXPECT_EQ(takeAccesses().size(), 5u);

    // A block given explicitly needs no capability reads. Moving the channel to another block
    // resets that one too, hence three writes at 0x2500 and three at 0x2600.
    tDREVOKDMAChannel explicitBlock(static_cast<std::uint8_t*>(bar_.base()) + 0x2500, 256, 5);
    explicitBlock.setRegisterBlock(static_cast<std::uint8_t*>(bar_.base()) + 0x2600, 256);
    EXPECT_EQ(takeAccesses(),
              (tAccessLog{W(0x2554, 1), W(0x2558, 2), W(0x2554, 2), W(0x2654, 1), W(0x2658, 2), W(0x2654, 2)}));
}

// The 64-bit address registers are written before the command: the command hook finds them set.
TEST_F(tDMAChannelTest, StartAndBoundaryWriteTheirAddressBeforeTheCommand) {
    tDREVOKDMAChannel channel(&window_, 2);
    takeAccesses();
    std::vector<std::uint64_t> atCommand;
    // The hook records the command together with the link address, the length and the boundary
    // address as they stand at that moment, so a late address write would show as a stale value.
    bar_.onWrite(0x2258, [&](std::uint64_t offset, std::uint8_t width, std::uint64_t value) {
        atCommand = {value, bar_.peek(0x2248, 8), bar_.peek32(0x2250), bar_.peek(0x2290, 8)};
        bar_.poke(offset, width, value);
    });

    struct tCase {
        bool flag;
        std::uint32_t command;
    };
    // The flag adds bit 2 to the start command: 1 becomes 5.
    for (const tCase& c : {tCase{false, 1}, tCase{true, 5}}) {
        SCOPED_TRACE(c.flag);
        channel.start(tDREVOKLink{0x123456789A00, 0x210}, c.flag);
        EXPECT_TRUE(channel.isActive());
        EXPECT_EQ(atCommand, (std::vector<std::uint64_t>{c.command, 0x123456789A00, 0x210, 0}));
        EXPECT_EQ(takeAccesses(), (tAccessLog{W64(0x2248, 0x123456789A00), W(0x2250, 0x210), W(0x2258, c.command)}));
    }

    // The boundary address has its own register and command, so the link address and length of the
    // running transfer stay as start wrote them.
    channel.writeBoundaryAddress(0xFEDCBA9876543210);
    EXPECT_EQ(atCommand, (std::vector<std::uint64_t>{0x02000000, 0x123456789A00, 0x210, 0xFEDCBA9876543210}));
    EXPECT_EQ(takeAccesses(), (tAccessLog{W64(0x2290, 0xFEDCBA9876543210), W(0x2258, 0x02000000)}));

    bar_.poke(0x22A0, 8, 0x1122334455667788);
    EXPECT_EQ(channel.readCurrentAddress(), 0x1122334455667788u);
    EXPECT_EQ(takeAccesses(), (tAccessLog{R64(0x22A0, 0x1122334455667788)}));

    // Stopping writes the stop command and leaves the flag to the hardware's end-of-run word.
    channel.deactivate();
    EXPECT_TRUE(channel.isActive());
    // Reactivating makes the same three writes as a reset and, unlike deactivate, clears the
    // active flag.
    channel.reactivate();
    EXPECT_FALSE(channel.isActive());
    EXPECT_EQ(takeAccesses(), (tAccessLog{W(0x2258, 2), W(0x2254, 1), W(0x2258, 2), W(0x2254, 2)}));
}

TEST_F(tDMAChannelTest, OnlyRunEndingEventsStopTheChannel) {
    tDREVOKDMAChannel channel(&window_, 0);
    struct tCase {
        std::uint32_t word;
        bool active;
    };
    // Bits 15, 26 and 27 each end a run on their own. The last word mixes all three with other
    // bits, and the others do not keep the channel active.
    const tCase cases[] = {
        {0x00000000, true},  {0x02000000, true},  {0x01003000, true},  {0x10000000, true},
        {0x00008000, false}, {0x04000000, false}, {0x08000000, false}, {0x5E008000, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.word);
        // Started anew for each word, since an earlier one may have cleared the flag.
        channel.start(tDREVOKLink{0x1000, 16}, false);
        takeAccesses();
        // No event is enabled: the word ends the run all the same.
        channel.handleInterruptStatus(c.word);
        EXPECT_EQ(channel.isActive(), c.active);
        EXPECT_TRUE(takeAccesses().empty());
    }
}

TEST_F(tDMAChannelTest, EventEnablesChangeOnlyTheirFieldAndOnlyWhenNew) {
    tDREVOKDMAChannel channel(&window_, 1);
    // All ones make each bit that the driver clears visible.
    bar_.poke32(0x2154, 0xFFFFFFFF);
    takeAccesses();

    channel.setEventEnables(0);  // the value reset left
    EXPECT_TRUE(takeAccesses().empty());

    channel.setEventEnables(0x0E008000);
    // The field 0x0F00B000 is replaced as a whole: 0xFFFFFFFF without it is 0xF0FF4FFF, and adding
    // 0x0E008000 gives 0xFEFFCFFF.
    EXPECT_EQ(takeAccesses(), (tAccessLog{R(0x2154, 0xFFFFFFFF), W(0x2154, 0xFEFFCFFF)}));
    channel.setEventEnables(0x0E008000);
    EXPECT_TRUE(takeAccesses().empty());
    EXPECT_EQ(channel.getEventEnables(), 0x0E008000u);

    bar_.poke32(0x2154, 0x00FF0800);
    // The new value is compared with the remembered enables, not with the register, so the access
    // happens although the field already reads zero.
    channel.setEventEnables(0);
    EXPECT_EQ(takeAccesses(), (tAccessLog{R(0x2154, 0x00FF0800), W(0x2154, 0x00FF0800)}));

    // reset forgets the enables without writing the field.
    channel.setEventEnables(0x00008000);
    channel.reset();
    takeAccesses();
    channel.setEventEnables(0);
    EXPECT_TRUE(takeAccesses().empty());
}

TEST_F(tDMAChannelTest, SetModeWritesTheOperandsItsBitsName) {
    tDREVOKDMAChannel channel(&window_, 0);
    struct tCase {
        std::uint32_t mode;
        tAccessLog writes;  // after the read of the control register
        bool operandB;
        bool operandD;
    };
    // The old mode bits go and the event field stays: 0x0FFFB800 keeps 0x0F00B000, and mode
    // 0x00400000 makes that 0x0F40B000. The control register is written last, after its operands.
    const tCase cases[] = {
        {0x00000800, {W(0x2054, 0x0F00B800)}, false, false},
        {0x00400000, {W(0x2030, 0xA), W64(0x2020, 0xB0000000B), W(0x2034, 0xC), W(0x2054, 0x0F40B000)}, true, false},
        {0x00800000, {W64(0x2020, 0xB0000000B), W(0x2034, 0xC), W(0x2054, 0x0F80B000)}, true, false},
        {0x00040000, {W(0x2030, 0xA), W64(0x2028, 0xD0000000D), W(0x2054, 0x0F04B000)}, false, true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.mode);
        bar_.poke32(0x2054, 0x0FFFB800);
        // The operand registers are zeroed so that a value left by an earlier case cannot pass for
        // a write.
        bar_.poke(0x2020, 8, 0);
        bar_.poke(0x2028, 8, 0);
        takeAccesses();
        // The second and fourth operands exceed 32 bits, so a truncated write would be noticed.
        channel.setMode(c.mode, 0xA, 0xB0000000B, 0xC, 0xD0000000D);
        tAccessLog expected{R(0x2054, 0x0FFFB800)};
        expected.insert(expected.end(), c.writes.begin(), c.writes.end());
        EXPECT_EQ(takeAccesses(), expected);
        EXPECT_EQ(bar_.peek(0x2020, 8), c.operandB ? 0xB0000000Bu : 0u);
        EXPECT_EQ(bar_.peek(0x2028, 8), c.operandD ? 0xD0000000Du : 0u);
    }
}

// Capability reads that put a channel's registers beyond the bridge window (all ones from a bridge
// that is gone, a first block near the end) leave the channel without a block: it touches nothing.
TEST_F(tDMAChannelTest, ABlockBeyondTheBridgeWindowIsRefused) {
    struct tCase {
        const char* name;
        std::uint32_t capabilities, firstBlock, channel;
        bool located;
    };
    // The stride in the last row is 0x8000, which puts channel 2 at 0x2000 + 0x10000 = 0x12000.
    const tCase cases[] = {
        {"a bridge that is gone", 0xFFFFFFFF, 0xFFFFFFFF, 0, false},
        {"the last block that fits", 0x50389030, kBarSize - 0x100, 0, true},
        {"a block that runs past the window's end", 0x50389030, kBarSize - 0x100, 1, false},
        {"a stride that leaves the window", 0x500F9030, 0x2000, 2, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        bar_.poke32(0x0C, c.capabilities);
        bar_.poke32(0x1C, c.firstBlock);
        takeAccesses();
        nQXVEXOR100::nQXADUBS100::tStatus status(nQXVEXOR100::nQXADUBS100::tStatus::kExtended);
        tDREVOKDMAChannel channel(&window_, c.channel, status);
        EXPECT_EQ(channel.getBlock() != nullptr, c.located);
        if (c.located) {
            EXPECT_EQ(status.code, 0);
            EXPECT_EQ(takeAccesses().size(), 5u);
            continue;
        }
        EXPECT_EQ(status.code, -50150);
        EXPECT_STREQ(status.getFileName(), "qxadub/protons/DREVOK/tDREVOKDMAChannel");
        // Without a block these calls return without an access and the read yields 0; the log
        // below still holds only the constructor's two reads.
        channel.start({0x1000, 64}, false);
        channel.setEventEnables(0x0E008000);
        channel.writeBoundaryAddress(0x2000);
        EXPECT_EQ(channel.readCurrentAddress(), 0u);
        EXPECT_EQ(takeAccesses(), (tAccessLog{R(0x0C, c.capabilities), R(0x1C, c.firstBlock)}));
        EXPECT_TRUE(qxbench::takeFailures().empty());

        // Both outputs start with non-empty values to show that a refusal overwrites them.
        void* block = &status;
        std::uint64_t stride = 1;
        tDREVOKDMAChannel::locateChannelBlock(&window_, c.channel, block, stride);
        EXPECT_EQ(block, nullptr);
        EXPECT_EQ(stride, 0u);
        takeAccesses();
    }
}

}  // namespace
