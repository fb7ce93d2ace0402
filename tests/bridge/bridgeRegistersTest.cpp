// The driver's description of the bridge's own registers against the virtual board's bridge: the
// identity, the channel geometry and the window size read through it are the board's.
#include "tBridgeTest.h"

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"

namespace {

namespace nBridge = nQXVEXOR100::nQXADUB000::nDREVOKBridge;

using tBridgeRegistersTest = qxtest::tBridgeTest;

TEST_F(tBridgeRegistersTest, IdentityChannelGeometryAndWindowSizeReadAsTheBoardHasThem) {
    void* const base = window_.base;
    EXPECT_EQ(nBridge::read32(base, nBridge::kIdentityRegister), nBridge::kIdentity);
    const std::uint32_t capabilities = nBridge::read32(base, nBridge::kChannelCapabilities);
    EXPECT_EQ(nBridge::channelCount(capabilities), bridge_.dmaChannelCount());
    EXPECT_EQ(nBridge::channelStride(capabilities), 0x100u);
    EXPECT_EQ(nBridge::read32(base, nBridge::kFirstChannelBlock), qxhw::tDrevokBridge::kFirstChannelBlock);
    EXPECT_EQ(nBridge::windowSize(nBridge::read32(base, nBridge::kWindowSizeLog2)), kBarSize);
    EXPECT_EQ(nBridge::windowSize(0xFFFFFFE4), 0x10u) << "only bits 4:0 count";

    // Masked with every source off, as the bridge is started.
    EXPECT_EQ(nBridge::kInterruptStart, nBridge::kInterruptMask | nBridge::kSource24Off |
                                            nBridge::kSource25Off | nBridge::kLine1Off | nBridge::kLine0Off);
    EXPECT_EQ(nBridge::kRunEndingEvents & nBridge::kEventField, nBridge::kRunEndingEvents);
}

} // namespace
