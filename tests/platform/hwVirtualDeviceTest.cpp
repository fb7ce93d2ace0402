#include "dubFixture.h"

#include <qx/dub/deviceTree.h>
#include <qx/dub/memory.h>
#include <qx/hw/tVirtualDevice.h>

#include <cstring>

namespace {

using tVirtualDevice = qxtest::tDubTest;

TEST_F(tVirtualDevice, ItsNodeCarriesTheIdentityOfABoardOnTheBus) {
    qxhw::tVirtualDeviceIdentity identity;
    identity.deviceNumber = 6;
    identity.pciDeviceId = 0xC4C4;
    identity.subsystemId = 0x7A50;
    identity.interruptOptions = 1u << 25;
    for (std::uint8_t i = 0; i < 16; ++i)
        identity.guid[i] = static_cast<std::uint8_t>(0xA0 + i);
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

}  // namespace
