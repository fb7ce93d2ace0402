// The interrupt word buffer over the virtual bridge: what construction hands to the bridge, draining
// the words the bridge wrote, re-arming, the claim, and every failure of the build-up. What reads the
// buffer runs over a buffer the bridge writes directly and over one bounced from above 4 GB, where
// the bridge's words are visible only after the sync for the processor.
#include "tIrqTest.h"

#include "support/tAllocationFaultWalk.h"
#include "support/tDeviceMemory.h"

#include "qxadub/protons/DREVOK/tDREVOKInterruptManagerISP.h"
#include "qxkdx3/iDREVOKStatusPushInterruptHandler.h"

#include <qx/bench/kernelLayer.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using nQXVEXOR100::nQXADUB000::tDMAConfiguration;
using nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow;
using nQXVEXOR100::nQXADUB000::tDREVOKInterruptManagerISP;
using nQXVEXOR100::nQXADUBS100::tStatus;
using qxtest::R;
using qxtest::tAccessLog;
using qxtest::W;

constexpr std::array<std::uint16_t, 11> kGroups{0x0100, 0x0002, 0, 0, 0, 0x0040, 0, 0, 0, 0, 0x0001};

class tWordBufferTest : public qxtest::tIrqTest {
protected:
    std::unique_ptr<tDREVOKInterruptManagerISP> build(tStatus& status, bool claimAlways = false) {
        placeBuffer();
        return std::make_unique<tDREVOKInterruptManagerISP>(&window_, configuration_, 8, 3, claimAlways, status);
    }
    // Where the next buffer lies; the direct buffer wherever the pages fall.
    virtual void placeBuffer() {}

    // Handing the buffer at that bus address to the bridge: buffer off, the eight 64-bit registers
    // behind it cleared, the address, the geometry with the enable bit, then the buffer armed.
    static tAccessLog programmingOf(std::uint64_t address) {
        tAccessLog accesses{W(0x3B4, 0)};
        for (std::uint64_t offset = 0x3C0; offset <= 0x3F8; offset += 8) accesses.push_back(qxtest::W64(offset, 0));
        accesses.push_back(qxtest::W64(0x3B8, address));
        accesses.push_back(W(0x3B4, 0x11840));
        accesses.push_back(W(0x5C, 1));
        return accesses;
    }
};

class tWordBufferMemoryTest : public tWordBufferTest, public testing::WithParamInterface<qxtest::tDeviceMemory> {
protected:
    void SetUp() override {
        tWordBufferTest::SetUp();
        if (GetParam() == qxtest::tDeviceMemory::kBounced) {
            configuration_.setAddressingMode(tDMAConfiguration::kAddressing32Bit);
            qxbench::setAddressableMemOver4G(true);
        }
    }
    // A 32-bit board's buffer that the kernel placed above 4 GB is bounced through pages below.
    void placeBuffer() override {
        if (GetParam() == qxtest::tDeviceMemory::kBounced) qxbench::placeNextPagesAt(0x180000000);
    }
};

INSTANTIATE_TEST_SUITE_P(Memory, tWordBufferMemoryTest,
                         testing::Values(qxtest::tDeviceMemory::kDirect, qxtest::tDeviceMemory::kBounced),
                         qxtest::deviceMemoryName);

TEST_P(tWordBufferMemoryTest, ConstructionHandsTheBufferToTheBridge) {
    for (std::uint64_t offset = 0x3C0; offset <= 0x3F8; offset += 8) bar_.poke(offset, 8, 0x5A5A5A5A5A5A5A5A);
    qxbench::startAccessLog();
    tStatus status(tStatus::kExtended);
    auto manager = build(status);
    ASSERT_EQ(status.code, 0);
    tAccessLog expected{W(0x5C, 0x54000500)};
    const tAccessLog programming = programmingOf(bridge_.wordBufferAddress());
    expected.insert(expected.end(), programming.begin(), programming.end());
    EXPECT_EQ(takeAccesses(), expected);
    for (std::uint64_t offset = 0x3C0; offset <= 0x3F8; offset += 8) EXPECT_EQ(bar_.peek(offset, 8), 0u) << offset;

    // The programmed bus address is where the processor sees the buffer.
    EXPECT_TRUE(bridge_.wordBufferOn());
    EXPECT_TRUE(bridge_.wordBufferArmed());
    EXPECT_EQ(bridge_.wordCount(), 6u);
    EXPECT_EQ(bridge_.statusAreaBytes(), 64u);
    const std::uint32_t marker = 0xC0FFEE01;
    ASSERT_TRUE(qxbench::dmaWrite(bridge_.wordBufferAddress() + 84, &marker, sizeof marker));
    manager->synchronizeForProcessor();
    EXPECT_EQ(manager->getWords()[21], marker);
    EXPECT_EQ(manager->getWordCount(), 6u);
    EXPECT_TRUE(manager->isProgrammed());
}

// Six words fill the buffer; the status area behind them holds the chip's group status words.
TEST_P(tWordBufferMemoryTest, DrainsTheWordsTheBridgeWroteThenStops) {
    tStatus status;
    auto manager = build(status);
    ASSERT_EQ(status.code, 0);
    EXPECT_LT(bridge_.wordBufferAddress(), 0x100000000u);  // the bridge writes below 4 GB

    const std::array<std::uint32_t, 6> words{0x50000003, 0x40000A00, 0x50000001, 0x40000200, 0x50000007, 0x00000800};
    ASSERT_TRUE(bridge_.raiseInterrupt(words, kGroups));
    for (std::uint32_t word : words) EXPECT_EQ(manager->dequeueInterrupt(), word);
    const auto* groups = reinterpret_cast<const std::uint16_t*>(manager->getWords() + manager->getWordCount());
    EXPECT_EQ(std::vector<std::uint16_t>(groups, groups + 11),
              std::vector<std::uint16_t>(kGroups.begin(), kGroups.end()));
    // The seventh would be the first status words: the buffer is not read past its words.
    EXPECT_EQ(manager->dequeueInterrupt(), 0u);
    EXPECT_EQ(manager->dequeueInterrupt(), 0u);
}

// The board's interrupt manager hands its status-push handler the block the chip pushed, read only
// after the buffer was synced, before any word is dequeued.
class tRecordingStatusPushHandler : public nQXKDX3100::iDREVOKStatusPushInterruptHandler {
public:
    std::int32_t handleStatusPush(const void* block) override {
        const auto* words = static_cast<const std::uint16_t*>(block);
        seen.emplace_back(words, words + 11);
        return 1;
    }
    std::vector<std::vector<std::uint16_t>> seen;
};

TEST_P(tWordBufferMemoryTest, TheManagerHandsTheStatusPushHandlerTheBlockTheChipPushed) {
    nQXHLOG100::tStatus2 status;
    placeBuffer();
    auto manager = buildManager(status);
    tRecordingStatusPushHandler handler;
    manager->setStatusPushHandler(&handler, status);
    ASSERT_EQ(status.code, 0);
    // Each interrupt pushes other group words: none may be read from an earlier sync.
    struct tCase {
        std::vector<std::uint32_t> words;
        std::vector<std::uint16_t> groups;
    };
    const tCase cases[] = {
        {{}, {kGroups.begin(), kGroups.end()}},
        {{0x50000003, 0x00000200}, {0, 0x0004, 0, 0, 0x0200, 0, 0, 0, 0x0001, 0, 0}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.words.size());
        handler.seen.clear();
        ASSERT_TRUE(bridge_.raiseInterrupt(c.words, c.groups));
        qxtest::atDeferredLevel([&] { manager->handleSecondaryInterrupt(); });
        EXPECT_EQ(handler.seen, (std::vector<std::vector<std::uint16_t>>{c.groups}));
    }
    manager->clearStatusPushHandler(status);
    EXPECT_EQ(status.code, 0);
}

TEST_P(tWordBufferMemoryTest, RearmEmptiesTheBufferAndHandsItBack) {
    for (bool claimAlways : {false, true}) {
        SCOPED_TRACE(claimAlways);
        tStatus status;
        auto manager = build(status, claimAlways);
        ASSERT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 2>{0x50000002, 0x00000200}, kGroups));
        EXPECT_EQ(manager->dequeueInterrupt(), 0x50000002u);
        EXPECT_FALSE(bridge_.raiseInterrupt(std::array<std::uint32_t, 1>{0x200}, {}));  // not handed back yet

        qxbench::startAccessLog();
        manager->rearm();
        EXPECT_EQ(takeAccesses(), (tAccessLog{W(0x5C, 0x80000001)}));
        qxbench::stopAccessLog();
        EXPECT_TRUE(bridge_.interruptEnabled());
        EXPECT_EQ(manager->getWords()[0], 0u);
        EXPECT_EQ(manager->dequeueInterrupt(), 0u);  // the bridge wrote nothing since

        manager->rearm();
        ASSERT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 1>{0x00000800}, {}));
        EXPECT_EQ(manager->dequeueInterrupt(), 0x00000800u);
    }
}

// Re-arming empties every slot the drain read, also where the bridge writes into a bounce buffer: a
// later interrupt whose last word says more follow finds no word of an earlier one.
TEST_P(tWordBufferMemoryTest, RearmEmptiesEverySlotTheDrainRead) {
    tStatus status;
    auto manager = build(status);
    ASSERT_EQ(status.code, 0);
    ASSERT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 2>{0x50000003, 0x10000005}, kGroups));
    EXPECT_EQ(manager->dequeueInterrupt(), 0x50000003u);
    EXPECT_EQ(manager->dequeueInterrupt(), 0x10000005u);
    manager->rearm();
    ASSERT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 1>{0x40000000}, kGroups));
    EXPECT_EQ(manager->dequeueInterrupt(), 0x40000000u);
    EXPECT_EQ(manager->dequeueInterrupt(), 0u);
    manager->rearm();
}

// The claim reads the control register: bit 31 without bit 0 is the board's interrupt.
TEST_F(tWordBufferTest, ClaimsOnlyAnInterruptWhoseWordsAreInTheBuffer) {
    qxbench::tRegisterFile bare(0x1000, "bare bridge registers");
    const tDREVOKBridgeWindow bareWindow{bare.base(), 0x1000};
    std::uint32_t control = 0;
    std::size_t reads = 0;
    bare.onRead(0x5C, [&](std::uint64_t, std::uint8_t) -> std::uint64_t {
        ++reads;
        return control;
    });
    struct tCase {
        std::uint32_t control;
        bool claimed;
    };
    const tCase cases[] = {{0x80000000, true},  {0x80000001, false}, {0xFFFFFFFF, false},
                           {0x00000000, false}, {0x7FFFFFFE, false}, {0x80000A00, true}};
    tStatus status;
    tDREVOKInterruptManagerISP manager(&bareWindow, configuration_, 8, 3, false, status);
    ASSERT_EQ(status.code, 0);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.control);
        control = c.control;
        reads = 0;
        bare.poke32(0x5C, 0);
        EXPECT_EQ(manager.claimInterrupt(), c.claimed);
        EXPECT_EQ(reads, 1u);
        EXPECT_EQ(bare.peek32(0x5C), c.claimed ? 0x40000000u : 0u);  // claiming masks
    }

    tDREVOKInterruptManagerISP always(&bareWindow, configuration_, 8, 3, true, status);
    reads = 0;
    EXPECT_TRUE(always.claimInterrupt());
    EXPECT_EQ(reads, 0u);

    // Over the virtual bridge: an interrupt delivered into the buffer is claimed once.
    auto onBridge = build(status);
    bool claimed = false;
    bridge_.setInterruptCallback([&] { claimed = onBridge->claimInterrupt(); });
    onBridge->rearm();
    ASSERT_TRUE(bridge_.raiseInterrupt(std::array<std::uint32_t, 1>{0x00000200}, kGroups));
    EXPECT_EQ(qxbench::deliverPendingInterrupts(), 1u);
    EXPECT_TRUE(claimed);
    EXPECT_FALSE(bridge_.interruptEnabled());
    onBridge->rearm();
    EXPECT_FALSE(onBridge->claimInterrupt());
}

TEST_F(tWordBufferTest, DeactivateStopsAndReactivateReprogramsTheBuffer) {
    tStatus status;
    auto manager = build(status);
    const std::uint64_t address = bridge_.wordBufferAddress();
    qxbench::startAccessLog();
    manager->deactivate();
    EXPECT_EQ(takeAccesses(), (tAccessLog{W(0x5C, 0x40000000), W(0x3B4, 0), R(0x3B4, 0)}));
    EXPECT_FALSE(bridge_.wordBufferOn());

    manager->reactivate();
    tAccessLog expected{W(0x5C, 0x54000500)};
    const tAccessLog programming = programmingOf(address);
    expected.insert(expected.end(), programming.begin(), programming.end());
    EXPECT_EQ(takeAccesses(), expected);
    EXPECT_TRUE(bridge_.wordBufferOn());
    EXPECT_EQ(bridge_.wordBufferAddress(), address);

    manager.reset();
    EXPECT_EQ(takeAccesses(), (tAccessLog{W(0x3B4, 0), R(0x3B4, 0), W(0x5C, 0x40000000)}));
    EXPECT_FALSE(bridge_.wordBufferOn());
}

// Every allocation of the build-up fails once in turn: each failure is reported, leaves the bridge's
// buffer off, and the object's destruction releases what was built.
TEST_P(tWordBufferMemoryTest, EveryFailedAllocationReportsAndLeaksNothing) {
    std::vector<std::pair<std::string, std::uint64_t>> seen;
    for (qxtest::tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus status(tStatus::kExtended);
        auto manager = build(status);
        if (!walk.struck()) {
            EXPECT_EQ(status.code, 0);
            break;
        }
        seen.emplace_back(status.getFileName(), status.getLineNumber());
        EXPECT_EQ(status.code, -52000);
        EXPECT_FALSE(bridge_.wordBufferOn());
        EXPECT_FALSE(manager->isProgrammed());
        EXPECT_EQ(manager->dequeueInterrupt(), 0u);
        manager->rearm();
        manager->reactivate();  // an unbuilt buffer is never handed to the bridge
        EXPECT_FALSE(bridge_.wordBufferOn());
        manager.reset();
        EXPECT_EQ(qxbench::liveAllocations(), live_);
    }
    // The buffer's pages, their kernel mapping, the map's segment array; a bounced buffer's map also
    // its bounce ranges and the bounce pages.
    std::vector<std::pair<std::string, std::uint64_t>> expected{
        {"qxadub/quarks/memory", 893}, {"qxadub/quarks/memory", 1224}, {"qxadub/protons/memoryAllocation", 342}};
    if (GetParam() == qxtest::tDeviceMemory::kBounced) {
        expected.emplace_back("qxadub/protons/memoryAllocation", 342);
        expected.emplace_back("qxadub/quarks/memory", 893);
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(tWordBufferTest, AnIncomingErrorOrAnUnsetAddressingModeBuildsNothing) {
    qxbench::startAccessLog();
    tStatus incoming;
    incoming.code = -52013;
    auto manager = build(incoming);
    EXPECT_EQ(incoming.code, -52013);
    EXPECT_EQ(takeAccesses(), (tAccessLog{W(0x5C, 0x54000500)}));
    manager.reset();
    takeAccesses();

    tDMAConfiguration unset;
    tStatus status;
    manager = std::make_unique<tDREVOKInterruptManagerISP>(&window_, unset, 8, 3, false, status);
    EXPECT_EQ(status.code, -52002);
    EXPECT_FALSE(bridge_.wordBufferOn());
}

// The control word holds the word count in bits 10 to 15 and the status bytes in bits 0 to 9: a
// geometry that does not fit is refused before anything is allocated or handed to the bridge.
TEST_F(tWordBufferTest, AGeometryTheControlWordCannotHoldIsRefused) {
    struct tCase {
        const char* name;
        std::uint32_t a, b;
        std::int32_t code;
        std::uint64_t control;  // the 0x3B4 value that turns the buffer on, when built
    };
    const tCase cases[] = {
        {"the largest word count", 8, 31, 0, (62u << 10) | 64u | 0x10000u},
        {"a word count that would reach the enable bit", 8, 32, -52005, 0},
        {"the largest status area", 127, 3, 0, (6u << 10) | 1016u | 0x10000u},
        {"a status area that would reach the word count", 128, 3, -52005, 0},
        {"a word count past 32 bits", 8, 0x80000000u, -52005, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        qxbench::startAccessLog();
        tStatus status(tStatus::kExtended);
        auto manager =
            std::make_unique<tDREVOKInterruptManagerISP>(&window_, configuration_, c.a, c.b, false, status);
        EXPECT_EQ(status.code, c.code);
        std::vector<std::uint64_t> controls;
        for (const qxtest::tRegisterAccess& access : takeAccesses())
            if (access.kind == qxbench::tAccess::kWrite && access.offset == 0x3B4 && access.value != 0)
                controls.push_back(access.value);
        if (c.code == 0) {
            EXPECT_EQ(controls, (std::vector<std::uint64_t>{c.control}));
            EXPECT_TRUE(bridge_.wordBufferOn());
        } else {
            EXPECT_STREQ(status.getFileName(), "qxadub/protons/DREVOK/tDREVOKInterruptManagerISP");
            EXPECT_TRUE(controls.empty());
            EXPECT_FALSE(bridge_.wordBufferOn());
            EXPECT_FALSE(manager->isProgrammed());
            EXPECT_EQ(qxbench::liveAllocations(), live_);
        }
        manager.reset();
        qxbench::stopAccessLog();
    }
}

}  // namespace
