// The DREVOK bridge's own registers in BAR 0, below the KDX3 window: their byte offsets from the
// bridge window's base (a DMA channel's from its register block), the fields and values the driver
// gives them, and the one way to reach them, through the kernel layer. They are touched in fixed
// sequences of raw reads and writes (a read-modify-write, a write whose value is a command, a poll),
// never through a shadow, so they are named here instead of being a register map.
#pragma once

#include <qx/wep/wepMemory.h>

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000::nDREVOKBridge {

// ---- Identity and capabilities -------------------------------------------------------------------
inline constexpr std::uint32_t kIdentityRegister = 0x00;
inline constexpr std::uint32_t kIdentity = 0xC0107AD0;  // what register 0x00 of a bridge reads
inline constexpr std::uint32_t kRevisionRegister = 0x04;
// DMA channels: log2 of a channel block's stride in bits 19:16, log2 of the channel count in 23:20.
inline constexpr std::uint32_t kChannelCapabilities = 0x0C;
inline constexpr std::uint32_t kChannelStrideShift = 16;
inline constexpr std::uint32_t kChannelCountShift = 20;
inline constexpr std::uint32_t kLog2Mask = 0xF;
// The capability word of the configuration ports; its bits 19:16 feed the setup register 0x84.
inline constexpr std::uint32_t kPortCapabilities = 0x10;
// The two bridge sizes a board device hands its input subsystems: log2 of the first in bits 15:12 of
// the channel capabilities, log2 of the second in bits 19:16 of the port capabilities.
inline constexpr std::uint32_t kFirstBridgeSizeMask = 0xF000;
inline constexpr std::uint32_t kFirstBridgeSizeShift = 12;
inline constexpr std::uint32_t kSecondBridgeSizeMask = 0xF0000;
inline constexpr std::uint32_t kSecondBridgeSizeShift = 16;
constexpr std::uint32_t firstBridgeSize(std::uint32_t channelCapabilities) {
    return std::uint32_t{1} << ((channelCapabilities & kFirstBridgeSizeMask) >> kFirstBridgeSizeShift);
}
constexpr std::uint32_t secondBridgeSize(std::uint32_t portCapabilities) {
    return std::uint32_t{1} << ((portCapabilities & kSecondBridgeSizeMask) >> kSecondBridgeSizeShift);
}
// Offset of DMA channel 0's register block.
inline constexpr std::uint32_t kFirstChannelBlock = 0x1C;
// The bridge's own registers end with the four read agents of its indirect configuration path
// (0x740 + 0x10 * agent): DMA channel blocks lie at or above this offset.
inline constexpr std::uint32_t kOwnRegistersEnd = 0x780;
// log2 of the size of the bridge's register window, in bits 4:0.
inline constexpr std::uint32_t kWindowSizeLog2 = 0x1090;
inline constexpr std::uint32_t kWindowSizeLog2Mask = 31;

constexpr std::uint64_t channelStride(std::uint32_t capabilities) {
    return std::uint64_t{1} << ((capabilities >> kChannelStrideShift) & kLog2Mask);
}
constexpr std::uint32_t channelCount(std::uint32_t capabilities) {
    return std::uint32_t{1} << ((capabilities >> kChannelCountShift) & kLog2Mask);
}
constexpr std::uint64_t windowSize(std::uint32_t windowSizeLog2) {
    return std::uint64_t{1} << (windowSizeLog2 & kWindowSizeLog2Mask);
}

// ---- Reboot and setup ----------------------------------------------------------------------------
// Reboot control: written 0, then 1 to start; its state is bits 1:0.
inline constexpr std::uint32_t kRebootControl = 0x58;
inline constexpr std::uint32_t kRebootState = 0x3;
// Setup registers written before a reboot starts; their meaning is not documented.
inline constexpr std::uint32_t kSetup84 = 0x84;
inline constexpr std::uint32_t kSetup90 = 0x90;
inline constexpr std::uint32_t kSetupB0 = 0xB0;
// The bus adds these bits to register 0xA4 once the DMA channels exist.
inline constexpr std::uint32_t kChannelSetup = 0xA4;
inline constexpr std::uint32_t kChannelSetupBits = 0x8000E000;

// ---- Board FPGA ready ----------------------------------------------------------------------------
// A board FPGA that configures itself (Solvander, Tarvel) is ready once the bridge shows it in four
// places, polled in this order: the reboot state reads 2; the FPGA-loading status has its configured
// bit; after a read command of route 2's register 0 on the indirect configuration path, the low byte
// of the path's data register reads at least 0xF0.
inline constexpr std::uint32_t kRebootStateFPGAReady = 2;
inline constexpr std::uint32_t kFPGALoadStatus = 0x448;
inline constexpr std::uint32_t kFPGAConfigured = 0x20;
inline constexpr std::uint32_t kConfigAccessControl = 0x688;
inline constexpr std::uint32_t kConfigAccessData = 0x68C;
inline constexpr std::uint32_t kReadRoute2Register0 = 0x202;
inline constexpr std::uint32_t kFPGABootDoneMask = 0xFF;
inline constexpr std::uint32_t kFPGABootDone = 0xF0;

// ---- Configuration ports ------------------------------------------------------------------------
// The number of configuration ports, in bits 31:24.
inline constexpr std::uint32_t kPortCount = 0x18;
inline constexpr std::uint32_t kPortCountShift = 24;
// Per port (+ 4 * port) its memory window: bits 4:0 log2 of the window size, bit 7 enabled, bits
// 31:8 the window's byte offset in BAR 0; and its memory target, the device address the window's
// first byte shows.
inline constexpr std::uint32_t kPortMemoryWindow = 0xC0;
inline constexpr std::uint32_t kPortMemoryTarget = 0xE0;
inline constexpr std::uint32_t kPortWindowSizeMask = 0x1F;
inline constexpr std::uint32_t kPortWindowEnabled = 0x80;
inline constexpr std::uint32_t kPortWindowOffsetMask = 0xFFFFFF00;
// The configuration-port block (its map: tDrevokConfigPort) and the ports' own 16-byte blocks
// (+ 16 * port; their maps: one per port mode).
inline constexpr std::uint32_t kConfigPortBlock = 0x400;
inline constexpr std::uint32_t kPortBlocks = 0x580;
inline constexpr std::uint32_t kPortBlockStride = 16;
constexpr std::uint32_t portBlock(std::uint32_t port) { return kPortBlocks + kPortBlockStride * port; }
// Registers of the configuration-port block, as offsets in BAR 0.
inline constexpr std::uint32_t kFPGALoadingMode = kConfigPortBlock + 0x44;
inline constexpr std::uint32_t kConfigurationActivePort = kConfigPortBlock + 0x110;
inline constexpr std::uint32_t kConfigurationPortsMode = kConfigPortBlock + 0x114;
inline constexpr std::uint32_t kConfigStateMachineControlStatus = kConfigPortBlock + 0x138;
// Port p's mode in bits 4p + 3:4p; the FPGA role's port in bits 10:8 of the active-port register.
inline constexpr std::uint32_t kPortModeBits = 4;
inline constexpr std::uint32_t kModeFPGALoading = 1;
inline constexpr std::uint32_t kModeSPI = 4;
inline constexpr std::uint32_t kModeNone = 0xF;
inline constexpr std::uint32_t kActiveFPGAPortShift = 8;
// Bridge registers a reboot clears; their meaning is not documented.
inline constexpr std::uint32_t kRebootCleared100 = 0x100;
inline constexpr std::uint32_t kRebootCleared104 = 0x104;
inline constexpr std::uint32_t kRebootCleared380 = 0x380;

// ---- A configuration port's block (at portBlock(port)) ------------------------------------------
namespace nPortBlock {
// In SPI mode (its map: tDrevokConfigPortSPI).
inline constexpr std::uint32_t kBusSettings = 0x0;
inline constexpr std::uint32_t kReadMode = 0x4;
inline constexpr std::uint32_t kWriteMode = 0x8;
inline constexpr std::uint32_t kPrefix = 0xC;
// In FPGA-loading mode (its map: tDrevokConfigPortFPGA).
inline constexpr std::uint32_t kFPGAMode1 = 0x0;
inline constexpr std::uint32_t kFPGAMode2 = 0x4;
}  // namespace nPortBlock

// ---- The configuration ports as a reboot sets them ----------------------------------------------
// Port 0 in SPI mode, port 1 loading the FPGA and holding the FPGA role, ports 2 to 7 in no mode;
// FPGA loading cleared; the configuration state machine pulsed (its four fields, bits 0, 1, 3 and 4,
// set, then cleared).
inline constexpr std::uint32_t kRebootSPIPort = 0;
inline constexpr std::uint32_t kRebootFPGAPort = 1;
inline constexpr std::uint32_t kRebootPortModes = 0xFFFFFF14;
inline constexpr std::uint32_t kRebootActivePorts = 0x100;
inline constexpr std::uint32_t kRebootFPGALoadingMode = 0;
inline constexpr std::uint32_t kStateMachinePulse = 0x1B;
// Port 0's SPI settings, and port 1's FPGA-loading settings.
inline constexpr std::uint32_t kRebootBusSettings = 0x19044408;
inline constexpr std::uint32_t kRebootReadMode = 0x80180808;
inline constexpr std::uint32_t kRebootWriteMode = 0x00000008;
inline constexpr std::uint32_t kRebootPrefix = 0x00030006;
inline constexpr std::uint32_t kRebootFPGAMode1 = 0xBEBD1480;
inline constexpr std::uint32_t kRebootFPGAMode2 = 0xBEC00101;

// ---- Interrupt control (0x5C) --------------------------------------------------------------------
// Written: enable, mask, per source an on and an off bit, the word buffer handed over (bit 0) and
// the end of a drain (bit 1). Read: bit 31 while an interrupt of the board is pending, bit 0 while
// the word buffer holds no interrupt of the board's.
inline constexpr std::uint32_t kInterruptControl = 0x5C;
inline constexpr std::uint32_t kInterruptEnable = 0x80000000;
inline constexpr std::uint32_t kInterruptMask = 0x40000000;
inline constexpr std::uint32_t kArmWordBuffer = 0x1;
inline constexpr std::uint32_t kDrainDone = 0x2;
// Masked, with every source off.
inline constexpr std::uint32_t kInterruptStart = 0x54000500;  // mask | every source off
// Sources: per source an on and an off bit (the sources 24 and 25, and the two I/O lines).
inline constexpr std::uint32_t kSource24On = 0x20000000;
inline constexpr std::uint32_t kSource24Off = 0x10000000;
inline constexpr std::uint32_t kSource25On = 0x08000000;
inline constexpr std::uint32_t kSource25Off = 0x04000000;
inline constexpr std::uint32_t kLine1On = 0x800;
inline constexpr std::uint32_t kLine1Off = 0x400;
inline constexpr std::uint32_t kLine0On = 0x200;
inline constexpr std::uint32_t kLine0Off = 0x100;
// Read when an interrupt is claimed without the word buffer; the next interrupt word.
inline constexpr std::uint32_t kInterruptStatus = 0x60;
inline constexpr std::uint32_t kNextInterruptWord = 0x68;
// What a bridge that no longer answers reads.
inline constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;

// ---- Interrupt word buffer -----------------------------------------------------------------------
// Control: status-area bytes in bits 9:0, interrupt-word count in bits 15:10, bit 16 turns it on.
inline constexpr std::uint32_t kWordBufferControl = 0x3B4;
inline constexpr std::uint32_t kWordBufferStatusBytesMask = 0x3FF;
inline constexpr std::uint32_t kWordBufferCountShift = 10;
inline constexpr std::uint32_t kWordBufferCountMask = 0x3F;
inline constexpr std::uint32_t kWordBufferOn = 0x10000;
// The buffer's 64-bit bus address, and eight 64-bit registers cleared each time it is programmed.
inline constexpr std::uint32_t kWordBufferAddress = 0x3B8;
inline constexpr std::uint32_t kWordBufferCleared = 0x3C0;
inline constexpr std::uint32_t kWordBufferClearedCount = 8;

// ---- Interrupt words -----------------------------------------------------------------------------
// A DMA channel's word carries its channel number in bits 8:0 (below the I/O-line bits 9 and 11)
// and its events; any word may say that more follow.
inline constexpr std::uint32_t kDMAWord = 0x10000000;
inline constexpr std::uint32_t kWordChannelField = 0x1FF;
inline constexpr std::uint32_t kMoreWords = 0x40000000;
// Events of a channel's word and of its event-enable field (control bits 27:24 and 15:12).
inline constexpr std::uint32_t kEvent27 = 0x08000000;
inline constexpr std::uint32_t kEvent26 = 0x04000000;
inline constexpr std::uint32_t kBoundaryEvent = 0x02000000;
inline constexpr std::uint32_t kEvent15 = 0x00008000;
inline constexpr std::uint32_t kEventField = 0x0F00B000;
// The events that end a run.
inline constexpr std::uint32_t kRunEndingEvents = kEvent27 | kEvent26 | kEvent15;

// ---- A DMA channel's register block --------------------------------------------------------------
namespace nChannel {
inline constexpr std::uint32_t kModeOperandB = 0x20;  // 64-bit
inline constexpr std::uint32_t kModeOperandD = 0x28;  // 64-bit
inline constexpr std::uint32_t kModeOperandA = 0x30;
inline constexpr std::uint32_t kModeOperandC = 0x34;
inline constexpr std::uint32_t kFirstLinkAddress = 0x48;  // 64-bit
inline constexpr std::uint32_t kFirstLinkSize = 0x50;
inline constexpr std::uint32_t kControl = 0x54;
inline constexpr std::uint32_t kCommand = 0x58;
inline constexpr std::uint32_t kStatus = 0x60;
inline constexpr std::uint32_t kBoundaryAddress = 0x90;  // 64-bit
inline constexpr std::uint32_t kCurrentAddress = 0xA0;   // 64-bit
// The block's registers end with the current address.
inline constexpr std::uint64_t kBlockBytes = kCurrentAddress + 8;

// Commands.
inline constexpr std::uint32_t kStart = 1;
inline constexpr std::uint32_t kStop = 2;
inline constexpr std::uint32_t kCommand4 = 4;
inline constexpr std::uint32_t kStartWithBit2 = 5;
inline constexpr std::uint32_t kBoundaryMoved = 0x02000000;
// Control: the two steps of a reset, the bits a write of the event enables keeps, those a mode
// write keeps, and the mode bits that name operands A, B with C, and D.
inline constexpr std::uint32_t kResetFirst = 1;
inline constexpr std::uint32_t kResetSecond = 2;
inline constexpr std::uint32_t kKeepAllButEvents = 0xF0FF4FFF;
inline constexpr std::uint32_t kKeepAllButMode = 0xFF00F7FF;
inline constexpr std::uint32_t kModeUsesA = 0x00440000;
inline constexpr std::uint32_t kModeUsesBAndC = 0x00C00000;
inline constexpr std::uint32_t kModeUsesD = 0x00040000;
}  // namespace nChannel

// ---- Access --------------------------------------------------------------------------------------
// One access at base + offset, where base is the bridge window's base or a channel's block.
inline void* at(void* base, std::uint32_t offset) { return static_cast<std::uint8_t*>(base) + offset; }
inline std::uint32_t read32(void* base, std::uint32_t offset) { return nQXWEP100_memoryRead32(at(base, offset)); }
inline std::uint64_t read64(void* base, std::uint32_t offset) { return nQXWEP100_memoryRead64(at(base, offset)); }
inline void write32(void* base, std::uint32_t offset, std::uint32_t value) {
    nQXWEP100_memoryWrite32(at(base, offset), value);
}
inline void write64(void* base, std::uint32_t offset, std::uint64_t value) {
    nQXWEP100_memoryWrite64(at(base, offset), value);
}

}  // namespace nQXVEXOR100::nQXADUB000::nDREVOKBridge
