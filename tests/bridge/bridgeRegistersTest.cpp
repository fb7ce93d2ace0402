// The driver's description of the bridge's own registers against the virtual board's bridge: the
// identity, the channel geometry and the window size read through it are the board's, and the
// configuration-port registers a reboot programs lie where the board and the maps have them and get
// what the board holds after a reboot.
#include "tBridgeTest.h"

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxkdx3/tDrevokConfigPort.gen.h"
#include "qxkdx3/tDrevokConfigPortFPGA.gen.h"
#include "qxkdx3/tDrevokConfigPortSPI.gen.h"

#include <qx/hw/configPortBlock.h>
#include <qx/hw/configPorts.h>

#include <array>

namespace {

namespace nBridge = nQXVEXOR100::nQXADUB000::nDREVOKBridge;

using tBridgeRegistersTest = qxtest::tBridgeTest;

// The offsets and decoders come from the driver's constants and the expected values from the
// virtual board, so a constant that drifts from the board fails here.
TEST_F(tBridgeRegistersTest, IdentityChannelGeometryAndWindowSizeReadAsTheBoardHasThem) {
    void* const base = window_.base;
    EXPECT_EQ(nBridge::read32(base, nBridge::kIdentityRegister), nBridge::kIdentity);
    // One read serves both decoders: the channel count and the stride are fields of the same
    // capability word.
    const std::uint32_t capabilities = nBridge::read32(base, nBridge::kChannelCapabilities);
    EXPECT_EQ(nBridge::channelCount(capabilities), bridge_.dmaChannelCount());
    EXPECT_EQ(nBridge::channelStride(capabilities), 0x100u);
    EXPECT_EQ(nBridge::read32(base, nBridge::kFirstChannelBlock), qxhw::tDrevokBridge::kFirstChannelBlock);
    EXPECT_EQ(nBridge::windowSize(nBridge::read32(base, nBridge::kWindowSizeLog2)), kBarSize);
    // The size is two to the power of the low five bits: 0xFFFFFFE4 ends in 00100, which is 4, and
    // 1 << 4 is 0x10. A decoder that used the whole word would shift by far more than the type
    // allows.
    EXPECT_EQ(nBridge::windowSize(0xFFFFFFE4), 0x10u) << "only bits 4:0 count";

    // Masked with every source off, as the bridge is started.
    EXPECT_EQ(nBridge::kInterruptStart, nBridge::kInterruptMask | nBridge::kSource24Off | nBridge::kSource25Off |
                                            nBridge::kLine1Off | nBridge::kLine0Off);
    // The run-ending events must be a subset of the event field; a bit outside it would be lost
    // when a value is masked with the field.
    EXPECT_EQ(nBridge::kRunEndingEvents & nBridge::kEventField, nBridge::kRunEndingEvents);
}

TEST(tBridgeRebootRegisters, LieWhereTheBoardAndTheMapsHaveThem) {
    using nQXKDX3100::tDrevokConfigPort;
    using nQXKDX3100::tDrevokConfigPortFPGA;
    using nQXKDX3100::tDrevokConfigPortSPI;
    EXPECT_EQ(nBridge::kConfigPortBlock, qxhw::kConfigPortBlock);
    EXPECT_EQ(nBridge::kFPGALoadingMode, qxhw::tConfigPorts::kFPGALoadingMode);
    EXPECT_EQ(nBridge::kConfigurationActivePort, qxhw::tConfigPorts::kActivePorts);
    EXPECT_EQ(nBridge::kConfigurationPortsMode, qxhw::tConfigPorts::kPortModes);
    // The generated map counts its offsets from the start of the configuration-port block, so the
    // block's base is added before comparing with the driver's absolute offset.
    EXPECT_EQ(nBridge::kConfigStateMachineControlStatus,
              qxhw::kConfigPortBlock + tDrevokConfigPort::tConfigStateMachineControlStatusRegister::kFirstOffset);
    // Ports 0 and 1 fix the base and the step, and port 7 shows that the step holds further out.
    for (std::uint32_t port : {0u, 1u, 7u})
        EXPECT_EQ(nBridge::portBlock(port), qxhw::kPortBlocks + qxhw::kPortBlockSize * port) << port;
    // These offsets count from the start of one port's block, in the SPI map and the FPGA map
    // alike, so no base is added; portBlock supplies it for a given port.
    EXPECT_EQ(nBridge::nPortBlock::kBusSettings, tDrevokConfigPortSPI::tBusSettingsRegister::kFirstOffset);
    EXPECT_EQ(nBridge::nPortBlock::kReadMode, tDrevokConfigPortSPI::tReadModeRegister::kFirstOffset);
    EXPECT_EQ(nBridge::nPortBlock::kWriteMode, tDrevokConfigPortSPI::tWriteModeRegister::kFirstOffset);
    EXPECT_EQ(nBridge::nPortBlock::kPrefix, tDrevokConfigPortSPI::tPrefixRegister::kFirstOffset);
    EXPECT_EQ(nBridge::nPortBlock::kFPGAMode1, tDrevokConfigPortFPGA::tMode1Register::kFirstOffset);
    EXPECT_EQ(nBridge::nPortBlock::kFPGAMode2, tDrevokConfigPortFPGA::tMode2Register::kFirstOffset);
}

TEST(tBridgeRebootRegisters, GetWhatTheBoardHoldsAfterAReboot) {
    // A default-constructed tConfigPortContents holds the state after a reboot, which makes it the
    // reference for the words below.
    const qxhw::tConfigPortContents rebooted;
    EXPECT_EQ(nBridge::kRebootPortModes, rebooted.portModes);
    EXPECT_EQ(nBridge::kRebootActivePorts, rebooted.activePorts);
    const auto& spi = rebooted.ports[nBridge::kRebootSPIPort];
    // The array's length is part of its type, so this compares the SPI port's words as a whole and
    // in this order: bus settings, read mode, write mode, prefix.
    EXPECT_EQ((std::array{nBridge::kRebootBusSettings, nBridge::kRebootReadMode, nBridge::kRebootWriteMode,
                          nBridge::kRebootPrefix}),
              spi);
    const auto& fpga = rebooted.ports[nBridge::kRebootFPGAPort];
    EXPECT_EQ(nBridge::kRebootFPGAMode1, fpga[0]);
    EXPECT_EQ(nBridge::kRebootFPGAMode2, fpga[1]);

    // The words from their fields: a mode per port, the FPGA role's port, every field of the state
    // machine's register.
    std::uint32_t modes = 0;
    // Each port's mode sits kPortModeBits * port bits up. Ports without a role contribute
    // kModeNone, so the check also covers what the reboot word says about unused ports.
    for (std::uint32_t port = 0; port < qxhw::kMaxConfigPorts; ++port) {
        const std::uint32_t mode = port == nBridge::kRebootSPIPort    ? nBridge::kModeSPI
                                   : port == nBridge::kRebootFPGAPort ? nBridge::kModeFPGALoading
                                                                      : nBridge::kModeNone;
        modes |= mode << (nBridge::kPortModeBits * port);
    }
    EXPECT_EQ(nBridge::kRebootPortModes, modes);
    EXPECT_EQ(nBridge::kRebootActivePorts, nBridge::kRebootFPGAPort << nBridge::kActiveFPGAPortShift);
    using tStateMachine = nQXKDX3100::tDrevokConfigPort::tConfigStateMachineControlStatusRegister;
    std::uint32_t fields = 0;
    // Field numbers start at 1 and kHighestField is included. The pulse must equal the union of
    // all the masks, so a field added to the map changes the expected value.
    for (std::uint32_t field = 1; field <= tStateMachine::kHighestField; ++field)
        fields |= tStateMachine::maskFor(field, nullptr);
    EXPECT_EQ(nBridge::kStateMachinePulse, fields);
}

}  // namespace
