#include "dubFixture.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <qx/dub/deviceTree.h>
#include <qx/dub/memory.h>
#include <qx/hw/tVirtualDevice.h>
#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/wep/wepMemory.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using tVirtualDevice = qxtest::tDubTest;

TEST_F(tVirtualDevice, ItsNodeCarriesTheIdentityOfABoardOnTheBus) {
    qxhw::tVirtualDeviceIdentity identity;
    identity.deviceNumber = 6;
    identity.pciDeviceId = 0xC4C4;
    identity.subsystemId = 0x7A50;
    identity.interruptOptions = 1u << 25;
    for (std::uint8_t i = 0; i < 16; ++i) identity.guid[i] = static_cast<std::uint8_t>(0xA0 + i);
    qxhw::tVirtualDevice board(identity, {0x40000, 0x2000});

    iDeviceNode* node = iDeviceTree::getDeviceTree()->getDeviceNode(6, nullptr);
    ASSERT_EQ(node, board.node());
    std::int32_t status = 0;
    EXPECT_EQ(node->getClassCode(&status), 0x20646171u);
    EXPECT_EQ(node->getU32Property(2, &status), 0xC4C4u);
    EXPECT_EQ(node->getFourCharCodeProperty(2, &status), 0x20706369u);  // not simulated
    EXPECT_EQ(node->getU32Property(19, &status), 0x7A50u);
    EXPECT_EQ(node->getU32Property(0x10000, &status), 1u << 25);
    tDevicePropertyRecord* guid = node->readProperty(0x4944, &status);
    ASSERT_NE(guid, nullptr);
    EXPECT_EQ(guid->size, 16);
    EXPECT_EQ(std::memcmp(guid->data(), identity.guid.data(), 16), 0);
    _memDelete(guid);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(board.barCount(), 2u);
    EXPECT_EQ(board.bar(0).size(), 0x40000u);
    EXPECT_EQ(board.bar(1).size(), 0x2000u);
}

TEST_F(tVirtualDevice, DestructionTakesTheNodeOutOfTheTree) {
    {
        qxhw::tVirtualDevice board(qxhw::tVirtualDeviceIdentity{}, {0x100});
        EXPECT_EQ(iDeviceTree::getDeviceTree()->listNodes(4, nullptr, 0, nullptr), 1u);
    }
    EXPECT_EQ(iDeviceTree::getDeviceTree()->listNodes(4, nullptr, 0, nullptr), 0u);
}

// A KDX3 board's read-only registers keep their value when the module writes them; the access log
// still shows the write. Tests steer them with the register file's poke.
TEST_F(tVirtualDevice, AKDX3BoardsReadOnlyRegistersKeepTheirValue) {
    qxhw::tVirtualKDX3Board board;
    std::vector<std::pair<const char*, std::uint64_t>> registers = {
        {"bridge identity", 0x00}, {"channel capabilities", 0x0C}, {"port capabilities", 0x10},
        {"port count", 0x18},      {"window size", 0x1090},        {"channel 0 status", 0x2060},
    };
    for (std::uint64_t j = 0; j < 8; ++j)
        registers.emplace_back("a stream circuit's FIFO size", qxhw::tVirtualKDX3Board::kKDX3Offset +
                                                                   qxhw::tVirtualKDX3Board::kStreamCircuits +
                                                                   qxhw::tVirtualKDX3Board::kStreamCircuitStride * j +
                                                                   qxhw::tVirtualKDX3Board::kStreamFifoSize);
    auto* base = static_cast<std::uint8_t*>(board.bar().base());
    for (const auto& [name, offset] : registers) {
        SCOPED_TRACE(::testing::Message() << name << " at 0x" << std::hex << offset);
        const std::uint32_t before = nQXWEP100_memoryRead32(base + offset);
        qxbench::startAccessLog();
        nQXWEP100_memoryWrite32(base + offset, ~before);
        EXPECT_EQ(qxbench::stopAccessLog().size(), 1u);
        EXPECT_EQ(nQXWEP100_memoryRead32(base + offset), before);
    }
    nQXWEP100_memoryWrite64(base + 0x20A0, 0x1234);
    EXPECT_EQ(nQXWEP100_memoryRead64(base + 0x20A0), 0u);
    board.bar().poke32(0x18, 0x02000000);
    EXPECT_EQ(nQXWEP100_memoryRead32(base + 0x18), 0x02000000u);
}

// The bus-interface block's flush reads 32 bits at 0x70, where the board has two 16-bit status
// registers: the read takes the global status in its low half and the AI group's word in its high
// half, as the device answers it, and records nothing; a 64-bit read takes the four words from 0x70.
// A write of that shape (the watchdog's two 16-bit registers at 0x6C), a read that cuts a register, a
// misaligned one and one with a gap stay failures, and a write reaches neither register.
TEST_F(tVirtualDevice, AnAlignedReadOverWholeStatusRegistersTakesEachOfThem) {
    qxhw::tVirtualKDX3Board board;
    auto* kdx3 = static_cast<std::uint8_t*>(board.kdx3());
    // AI source 9 pending and enabled in an enabled group: global bit 0, AI word bit 9.
    nQXWEP100_memoryWrite32(kdx3 + qxhw::tKDX3Interrupts::kGlobalInterruptEnable, 0x1);
    nQXWEP100_memoryWrite32(kdx3 + 0x270 + 0x6C, 0x1);
    board.interrupts().raise(qxhw::tKDX3Group::kAI, 9);
    ASSERT_EQ(nQXWEP100_memoryRead16(kdx3 + 0x70), 0x0001u);
    ASSERT_EQ(nQXWEP100_memoryRead16(kdx3 + 0x72), 0x0200u);
    {
        nQXKDX3100::tDrevokKDX3BusAccessor busInterface(kdx3, 0x88, 0x70, nullptr);
        EXPECT_EQ(busInterface.flush(), 0x02000001u);
    }
    EXPECT_EQ(nQXWEP100_memoryRead64(kdx3 + 0x70), 0x0000000002000001u);
    EXPECT_TRUE(qxbench::takeFailures().empty());

    struct tCase {
        const char* name;
        std::uint64_t offset;
        std::uint8_t width;
        bool write;
    };
    const tCase cases[] = {
        {"a write over two 16-bit registers", 0x6C, 4, true},
        {"a read that cuts a 32-bit register", 0x68, 2, false},
        {"a misaligned read over two whole registers", 0x72, 4, false},
        {"a read over a register and a gap", 0x68, 8, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        qxbench::startAccessLog();
        if (c.write) {
            nQXWEP100_memoryWrite32(kdx3 + c.offset, 0x00010001);
        } else if (c.width == 2) {
            nQXWEP100_memoryRead16(kdx3 + c.offset);
        } else if (c.width == 4) {
            nQXWEP100_memoryRead32(kdx3 + c.offset);
        } else {
            nQXWEP100_memoryRead64(kdx3 + c.offset);
        }
        qxbench::stopAccessLog();
        const auto failures = qxbench::takeFailures();
        ASSERT_EQ(failures.size(), 1u);
        char where[64];
        std::snprintf(where, sizeof where, "%s%u at 0x%zx", c.write ? "write" : "read", 8u * c.width,
                      reinterpret_cast<std::size_t>(kdx3 + c.offset));
        EXPECT_NE(failures[0].find(where), std::string::npos) << failures[0];
    }
    // The watchdog took neither half of the refused write.
    EXPECT_EQ(board.bar().peek32(qxhw::tVirtualKDX3Board::kKDX3Offset + 0x6C), 0u);
}

}  // namespace
