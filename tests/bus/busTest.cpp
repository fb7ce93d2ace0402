// The bus object: a simulated and a real-path bind of the whole graph, its getters, a wrong bridge,
// a missing layout, and every allocation of a bind failed in turn.
#include "bus/tBusTest.h"

#include "qxkdx3/configPort/tConfigPortHelper.h"
#include "qxkdx3/tKDX3AIHelper.h"
#include "qxkdx3/tKDX3InterruptManager.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "support/tAllocationFaultWalk.h"

#include <qx/wep/wepMemory.h>

#include <functional>

namespace qxtest {
namespace {

using namespace nQXKDX3100;
using nQXHLOG100::tStatus2;

constexpr const char* kBusFile = "qxkdx3/tDrevokKDX3Bus";

using tBus = tBusTest;

class tSolvanderBus : public tBusTest {
protected:
    tSolvanderBus() : tBusTest(qxhw::tKDX3Layout::kSolvander) {}
};

// Where an accessor's window starts: the address its 32-bit read at offset 0 reaches.
std::uintptr_t windowOf(iKDX3BusAccessor* accessor) {
    qxbench::startAccessLog();
    accessor->read32(0, nullptr);
    const auto log = qxbench::stopAccessLog();
    return log.empty() ? 0 : log.back().address;
}

// Each getter at the first index past its instances reports -50150 at its line and gives null; an
// error already in the status gives null without a report.
void expectGetterBounds(const tDrevokKDX3Bus& bus) {
    struct tCase {
        const char* getter;
        std::uint32_t count;
        std::uint32_t line;
        std::function<const void*(std::uint32_t, tStatus2&)> get;
    };
    const tCase cases[] = {
        {"getDMAChannel", 8, 94, [&](std::uint32_t i, tStatus2& s) { return bus.getDMAChannel(i, s); }},
        {"getAI", 1, 107, [&](std::uint32_t i, tStatus2& s) { return bus.getAI(std::uint8_t(i), s); }},
        {"getAO", 1, 120, [&](std::uint32_t i, tStatus2& s) { return bus.getAO(std::uint8_t(i), s); }},
        {"getBrdServices", 1, 135,
         [&](std::uint32_t i, tStatus2& s) { return bus.getBrdServices(std::uint8_t(i), s); }},
        {"getBusInterface", 1, 148,
         [&](std::uint32_t i, tStatus2& s) { return bus.getBusInterface(std::uint8_t(i), s); }},
        {"getCounter", 4, 161, [&](std::uint32_t i, tStatus2& s) { return bus.getCounter(std::uint8_t(i), s); }},
        {"getDI", 1, 174, [&](std::uint32_t i, tStatus2& s) { return bus.getDI(std::uint8_t(i), s); }},
        {"getDO", 1, 187, [&](std::uint32_t i, tStatus2& s) { return bus.getDO(std::uint8_t(i), s); }},
        {"getKdxEndpoint", 1, 202,
         [&](std::uint32_t i, tStatus2& s) { return bus.getKdxEndpoint(std::uint8_t(i), s); }},
        {"getStreamCircuit", 8, 230,
         [&](std::uint32_t i, tStatus2& s) { return bus.getStreamCircuit(std::uint8_t(i), s); }},
        {"getTriggers", 1, 243, [&](std::uint32_t i, tStatus2& s) { return bus.getTriggers(std::uint8_t(i), s); }},
        {"getAIHelper", 1, 256, [&](std::uint32_t i, tStatus2& s) { return bus.getAIHelper(std::uint8_t(i), s); }},
        {"getAOHelper", 1, 269, [&](std::uint32_t i, tStatus2& s) { return bus.getAOHelper(std::uint8_t(i), s); }},
        {"getDIHelper", 1, 289, [&](std::uint32_t i, tStatus2& s) { return bus.getDIHelper(std::uint8_t(i), s); }},
        {"getDOHelper", 1, 302, [&](std::uint32_t i, tStatus2& s) { return bus.getDOHelper(std::uint8_t(i), s); }},
        {"getStatusPushManager", 1, 329,
         [&](std::uint32_t i, tStatus2& s) { return bus.getStatusPushManager(std::uint8_t(i), s); }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.getter);
        for (std::uint32_t i = 0; i < c.count; ++i) {
            tStatus2 status;
            EXPECT_NE(c.get(i, status), nullptr) << i;
            EXPECT_EQ(status.code, 0);
        }
        tStatus2 beyond;
        EXPECT_EQ(c.get(c.count, beyond), nullptr);
        expectReport(beyond, -50150, kBusFile, c.line);
        tStatus2 failed;
        failed.setCode(-7, "test", "test", 1);
        EXPECT_EQ(c.get(0, failed), nullptr);
        EXPECT_EQ(failed.code, -7);
    }
}

// A simulated device: host memory holds the register space, the bus writes the bridge identity into
// it, and the whole graph is built: eight DMA channels, every block map and helper, one status-push
// manager, the configuration-port helper, the FIFO sizes the stream circuits read back.
TEST_F(tBus, ASimulatedDeviceBuildsTheWholeGraphInHostMemory) {
    tStatus2 status;
    auto bus = build(status, true);
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(bus->getKDX3Count(), 1u);
    EXPECT_EQ(bus->getDMAChannelCount(), 8u);
    ASSERT_NE(bus->getBridgeWindow(), nullptr);
    EXPECT_EQ(bus->getBridgeWindow()->size, 0x10000u);
    auto* bridge = static_cast<std::uint8_t*>(bus->getBridgeWindow()->base);
    EXPECT_EQ(static_cast<std::uint8_t*>(bus->getKDX3Base()) - bridge, 0x20000);
    struct tWord {
        std::uint32_t offset, value;
    };
    for (const tWord& w : {tWord{0x00, 0xC0107AD0}, tWord{0x04, 0x08022918}, tWord{0x0C, 0x50389030},
                           tWord{0x10, 0x02090004}, tWord{0x1C, 0x2000}, tWord{0xA4, 0x8000E000}})
        EXPECT_EQ(nQXWEP100_memoryRead32(bridge + w.offset), w.value) << std::hex << w.offset;

    constexpr std::uint32_t kFifoSizes[] = {8190, 1020, 1020, 1020, 1020, 1023, 16382, 8191};
    for (std::uint8_t j = 0; j < 8; ++j) {
        tStreamCircuitRegMap* circuit = bus->getStreamCircuit(j, status);
        ASSERT_NE(circuit, nullptr);
        circuit->StreamFifoSizeReg.refresh(&status);
        EXPECT_EQ(circuit->StreamFifoSizeReg.shadow, kFifoSizes[j]) << int(j);
        EXPECT_EQ(windowOf(circuit->accessor),
                  reinterpret_cast<std::uintptr_t>(bus->getKDX3Base()) + 0x4000 + 0x2000 * j);
    }
    EXPECT_EQ(windowOf(bus->getCounter(3, status)->accessor),
              reinterpret_cast<std::uintptr_t>(bus->getKDX3Base()) + 0x3C0);
    ASSERT_NE(bus->getStatusPushManager(0, status), nullptr);
    // The fixed geometry of a simulated device: eleven groups.
    tStatus2 lastGroup, beyondGroups;
    bus->getStatusPushManager(0, status)->getGroupByteOffset(10, lastGroup);
    bus->getStatusPushManager(0, status)->getGroupByteOffset(11, beyondGroups);
    EXPECT_EQ(lastGroup.code, 0);
    EXPECT_EQ(beyondGroups.code, -50003);
    EXPECT_NE(bus->getConfigPortHelper(), nullptr);
    EXPECT_EQ(bus->getAIHelper(0, status)->map, bus->getAI(0, status));
    EXPECT_EQ(bus->getDMAConfiguration().getAddressingMode(), 2u);
    EXPECT_EQ(status.code, 0);
    expectGetterBounds(*bus);
}

// A real-path bind of either layout: the device found in the tree, BAR 0 mapped over the KDX3's end,
// the bridge's own identity and channel count read, register 0xA4 given its enable bits once.
void expectRealBind(tBusTest& test, qxhw::tVirtualKDX3Board& board, std::function<tBusPointer(tStatus2&)> build) {
    board.bar().poke32(0xA4, 0x1);
    qxbench::startAccessLog();
    tStatus2 status;
    auto bus = build(status);
    ASSERT_EQ(status.code, 0);
    const tAccessLog log = accessesIn(qxbench::stopAccessLog(), board.bar().base(), board.barSize());
    // The identity, then the window size, come first from the bridge.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], R(0x1090, 16));
    EXPECT_EQ(log[1], R(0x00, 0xC0107AD0));
    EXPECT_EQ(std::count(log.begin(), log.end(), W(0xA4, 0x8000E001)), 1);
    EXPECT_EQ(board.bar().peek32(0xA4), 0x8000E001u);
    EXPECT_EQ(bus->getBridgeWindow()->base, board.bar().base());
    EXPECT_EQ(bus->getBridgeWindow()->size, 0x10000u);
    EXPECT_EQ(bus->getKDX3Base(), board.kdx3());
    EXPECT_EQ(bus->getDMAChannelCount(), 8u);
    // Nothing of the simulated identity is written to a real bridge, nor the FIFO sizes.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const tRegisterAccess& a) {
                                return a.kind == qxbench::tAccess::kWrite && (a.offset == 0x00 || a.offset == 0x0C);
                            }),
              0);
    EXPECT_EQ(board.bar().peek32(0x20000 + 0x4000 + 0x814), 8190u);
    expectGetterBounds(*bus);
    (void)test;
}

TEST_F(tBus, ARealBoardIsBoundThroughItsDeviceHandle) {
    expectRealBind(*this, board_, [this](tStatus2& s) { return build(s); });
}

TEST_F(tSolvanderBus, ASolvanderBoardIsBoundOverItsLongerKDX3Space) {
    expectRealBind(*this, board_, [this](tStatus2& s) { return build(s); });
    // The last stream circuit's window lies inside the mapping of either layout; the mapping covers
    // the Solvander's 0x40000 bytes of KDX3 space.
    EXPECT_EQ(board_.barSize(), 0x60000u);
}

// A bridge whose identity is wrong: -50152 at line 506, no DMA channel and no map built; deleting the
// bus unmaps the BAR and releases the handle (the platform records either left behind).
TEST_F(tBus, AWrongBridgeIdentityBuildsNothingAndReleasesTheMapping) {
    board_.bar().poke32(0x00, 0xC0107AD1);
    tStatus2 status;
    auto bus = build(status);
    expectReport(status, -50152, kBusFile, 506);
    EXPECT_EQ(bus->getDMAChannelCount(), 0u);
    EXPECT_EQ(bus->getInterruptManager(), nullptr);
    EXPECT_EQ(bus->getConfigPortHelper(), nullptr);
    tStatus2 getter;
    EXPECT_EQ(bus->getAI(0, getter), nullptr);
    EXPECT_EQ(getter.code, -50150);
    bus.reset();
}

// No layout, or a null first one: -50150 at line 185, and nothing opened, mapped or accessed.
TEST_F(tBus, AMissingFirstLayoutMapsNothing) {
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty);
        nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
        if (!empty) layouts._insert(0, 1);
        qxbench::startAccessLog();
        const std::int64_t live = qxbench::liveAllocations();
        tStatus2 status;
        {
            tDrevokKDX3Bus bus(0, board_.node(), &layouts, guid_, status);
            expectReport(status, -50150, kBusFile, 185);
            EXPECT_EQ(bus.getBridgeWindow(), nullptr);
            // The report's description is the only allocation.
            status.clear();
            EXPECT_EQ(qxbench::liveAllocations(), live);
        }
        EXPECT_EQ(qxbench::stopAccessLog(), std::vector<qxbench::tAccess>{});
    }
}

// A BAR mapping the platform refuses: its code at line 394, the handle released.
TEST_F(tBus, ARefusedMappingReportsThePlatformsCode) {
    qxbench::setMapStatus(board_.node(), -50150);
    tStatus2 status;
    auto bus = build(status);
    qxbench::setMapStatus(board_.node(), 0);
    expectReport(status, -50150, kBusFile, 394);
    EXPECT_EQ(bus->getBridgeWindow(), nullptr);
}

// A bridge that reports more DMA channels than the interrupt manager's mask can take gets 31.
TEST_F(tBus, TheDMAChannelCountIsClampedTo31) {
    board_.bar().poke32(0x0C, (board_.bar().peek32(0x0C) & ~0xF00000u) | (6u << 20));
    tStatus2 status;
    auto bus = build(status);
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(bus->getDMAChannelCount(), 31u);
    EXPECT_EQ(bus->getInterruptManager()->getChannelCount(), 31u);
}

// A bridge that reports a register window larger than the BAR mapping gets a window no larger than
// the mapping: the DMA channels placed beyond its end must not reach past the mapped registers.
TEST_F(tBus, TheBridgeWindowNeverExceedsTheMapping) {
    board_.bar().poke32(0x1090, 24);
    // Sixteen channels, 0x8000 apart: the last ones lie beyond the mapping's end.
    board_.bar().poke32(0x0C, (board_.bar().peek32(0x0C) & ~0xFF0000u) | (4u << 20) | (15u << 16));
    tStatus2 status;
    auto bus = build(status);
    ASSERT_EQ(status.code, 0);
    EXPECT_EQ(bus->getBridgeWindow()->size, board_.barSize());
    EXPECT_EQ(bus->getDMAChannelCount(), 16u);
}

// Capability words that place the DMA channel blocks over the bridge's own registers, over each
// other, or a first block outside the window: the bind is refused with -50150 at line 512 before any
// register is written, and its teardown writes nothing either. The bounds themselves bind.
TEST_F(tBus, GarbageChannelGeometryIsRefusedBeforeAnythingIsWritten) {
    constexpr std::uint32_t kEightChannels = 0x50389030;  // stride 256, as the board has it
    struct tCase {
        const char* name;
        std::uint32_t capabilities;  // register 0x0C
        std::uint32_t firstBlock;    // register 0x1C
        bool binds;
    };
    const tCase cases[] = {
        {"4-byte stride over the indirect configuration registers", 0xFF823001, 0x608, false},
        {"4-byte stride over interrupt control and the port windows", 0xFF823001, 0x40, false},
        {"blocks over the indirect configuration registers", kEightChannels, 0x608, false},
        {"blocks over interrupt control and the port windows", kEightChannels, 0x40, false},
        {"the first block just below the bridge's registers' end", kEightChannels, 0x77F, false},
        {"a 128-byte stride: blocks overlap", (kEightChannels & ~0xF0000u) | (7u << 16), 0x2000, false},
        {"all ones", 0xFFFFFFFF, 0xFFFFFFFF, false},
        {"the first block beyond the window", kEightChannels, 0x10000, false},
        {"the first block at the bridge's registers' end", kEightChannels, 0x780, true},
        {"the first block ending at the window's end", kEightChannels, 0x10000 - 0xA8, true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        board_.bar().poke32(0x0C, c.capabilities);
        board_.bar().poke32(0x1C, c.firstBlock);
        qxbench::startAccessLog();
        tStatus2 status;
        auto bus = build(status);
        if (c.binds) {
            EXPECT_EQ(status.code, 0);
            ASSERT_NE(bus->getDMAChannel(0, status), nullptr);
            bus.reset();
            qxbench::stopAccessLog();
            continue;
        }
        expectReport(status, -50150, kBusFile, 512);
        EXPECT_EQ(bus->getDMAChannelCount(), 0u);
        EXPECT_EQ(bus->getInterruptManager(), nullptr);
        EXPECT_EQ(bus->getConfigPortHelper(), nullptr);
        bus.reset();
        const tAccessLog log = accessesIn(qxbench::stopAccessLog(), board_.bar().base(), board_.barSize());
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const tRegisterAccess& a) { return a.kind == qxbench::tAccess::kWrite; }),
                  0);
    }
}

// Every allocation of a bind fails in turn, simulated or real: the constructor stops with an error,
// the destructor releases what was built, nothing stays allocated, mapped or open.
TEST_F(tBus, EveryAllocationOfABindMayFail) {
    for (bool simulated : {true, false}) {
        SCOPED_TRACE(simulated ? "simulated" : "real");
        tAllocationFaultWalk walk(400);
        while (walk.next()) {
            SCOPED_TRACE(walk.step());
            tStatus2 status;
            auto bus = build(status, simulated);
            if (!walk.struck()) {
                EXPECT_EQ(status.code, 0);
                break;
            }
            EXPECT_TRUE(status.code == -50352 || status.code == -52000) << status.code;
            bus.reset();
            status.clear();
            EXPECT_EQ(qxbench::liveAllocations(), live_);
        }
        EXPECT_GT(walk.failures(), 50u);
    }
}

}  // namespace
}  // namespace qxtest
