#include "qxkdx3/rebootDREVOK.h"

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxkdx3/tDrevokConfigAccessSelector.h"
#include "qxkdx3/tDrevokConfigPort.gen.h"
#include "qxkdx3/tSwitchedDrevokBimRegMap.gen.h"
#include "qxkdx3/tHardwarePollingTimer.h"
#include "qxkdx3/tStatusWrangler.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/deviceHandle.h>
#include <qx/dub/deviceTree.h>
#include <qx/wep/wepMemory.h>

namespace nQXKDX3100 {
namespace {

namespace nStatusCode = nQXQuarl000::nStatusCode;
namespace nBridge = nQXVEXOR100::nQXADUB000::nDREVOKBridge;

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/rebootDREVOK");
constexpr std::uint32_t kNoHandleLine = 318;
constexpr std::uint32_t kNotReadyLine = 375;
constexpr std::uint32_t kNoBridgeLine = 340;

// How the bridge's registers are mapped, as the bus maps them: BAR 0 from its start.
constexpr std::uint32_t kMapAttributes = 0x40000003;
constexpr std::uint32_t kBAR0 = 1;

// Bridge registers, byte offsets in BAR 0, beside those of the bridge's own description.
constexpr std::uint32_t kReadAgentMutex0 = tSwitchedDrevokBimRegMap::tReadAgentMutexRegType::kFirstOffset;
constexpr std::uint32_t kFlashControlStatus = nBridge::kConfigPortBlock + tDrevokConfigPort::kFlushOffset;
constexpr std::uint32_t kBridgeReady = 0x00010001;  // bits 0 and 16

constexpr std::uint32_t kRebootStateBusy = 2;
constexpr std::uint32_t kStartReboot = 1;

// Registers cleared before the reboot: three bridge registers and the windows of ports 0 to 3.
constexpr std::uint32_t kClearedRegisters[] = {nBridge::kRebootCleared100,     nBridge::kRebootCleared104,
                                               nBridge::kRebootCleared380,     nBridge::kPortMemoryWindow,
                                               nBridge::kPortMemoryWindow + 4, nBridge::kPortMemoryWindow + 8,
                                               nBridge::kPortMemoryWindow + 12};

struct tRegisterWrite {
    std::uint32_t offset;
    std::uint32_t value;
};
// The configuration-port block as a rebooted bridge needs it: port 0 in SPI mode with its bus, read,
// write and prefix settings; FPGA loading cleared; the FPGA role and mode on port 1, ports 2 to 7 in
// no mode; the configuration state machine pulsed; port 1's FPGA port settings.
constexpr std::uint32_t kSPIPortBlock = nBridge::portBlock(nBridge::kRebootSPIPort);
constexpr std::uint32_t kFPGAPortBlock = nBridge::portBlock(nBridge::kRebootFPGAPort);
constexpr tRegisterWrite kConfigPortSettings[] = {
    {kSPIPortBlock + nBridge::nPortBlock::kBusSettings, nBridge::kRebootBusSettings},
    {kSPIPortBlock + nBridge::nPortBlock::kReadMode, nBridge::kRebootReadMode},
    {kSPIPortBlock + nBridge::nPortBlock::kWriteMode, nBridge::kRebootWriteMode},
    {kSPIPortBlock + nBridge::nPortBlock::kPrefix, nBridge::kRebootPrefix},
    {nBridge::kFPGALoadingMode, nBridge::kRebootFPGALoadingMode},
    {nBridge::kConfigurationActivePort, nBridge::kRebootActivePorts},
    {nBridge::kConfigurationPortsMode, nBridge::kRebootPortModes},
    {nBridge::kConfigStateMachineControlStatus, nBridge::kStateMachinePulse},
    {nBridge::kConfigStateMachineControlStatus, 0},
    {kFPGAPortBlock + nBridge::nPortBlock::kFPGAMode1, nBridge::kRebootFPGAMode1},
    {kFPGAPortBlock + nBridge::nPortBlock::kFPGAMode2, nBridge::kRebootFPGAMode2},
};

// The route handshakes: route 2 (first stage only) and route 3, each a write and a poll of its
// target register.
constexpr std::uint32_t kRoute2Register = 0;
constexpr std::uint32_t kRoute2Value = 1;
constexpr std::uint32_t kRoute2Mask = 0xF1;
constexpr std::uint32_t kRoute3Register = 4;
constexpr std::uint32_t kRoute3Value = 0x0F021201;
constexpr std::uint32_t kRoute3Mask = 0x81;

std::uint32_t read(void* const* bridgeBase, std::uint32_t offset) { return nBridge::read32(*bridgeBase, offset); }
void write(void* const* bridgeBase, std::uint32_t offset, std::uint32_t value) {
    nBridge::write32(*bridgeBase, offset, value);
}

// The register 0x84 value for a capability word: its low 12 bits, its bits 19:16 repeated in bits
// 19:16, 23:20 and 27:24, and bit 28.
std::uint32_t register84For(std::uint32_t capability) {
    const std::uint32_t n = (capability >> 16) & 0xF;
    return (capability & 0xFFF) | (n << 16) | (n << 20) | (n << 24) | 0x10000000;
}

// The steps between mapping and unmapping; an error ends them at once.
void rebootMapped(void* const* base, std::uint32_t firstStage, nQXHLOG100::tStatus2& status,
                  tStatusWrangler& wrangler, std::uint32_t timeout) {
    if (firstStage != 0) {
        kRoute2Selector.write(kRoute2Register, kRoute2Value, base, status);
        kRoute2Selector.pollUntilSet(kRoute2Register, kRoute2Mask, base, status);
        if (status.isFatal()) return;
    }
    kRoute3Selector.write(kRoute3Register, kRoute3Value, base, status);
    kRoute3Selector.pollUntilSet(kRoute3Register, kRoute3Mask, base, status);
    if (status.isFatal()) return;

    for (std::uint32_t offset : kClearedRegisters) write(base, offset, 0);
    if (wrangler.isFatal()) return;
    write(base, nBridge::kRebootControl, 0);

    if ((read(base, kFlashControlStatus) & kBridgeReady) == kBridgeReady) {
        for (const tRegisterWrite& w : kConfigPortSettings) write(base, w.offset, w.value);
    } else {
        kSource.report(status, nStatusCode::kInvalidArgument, kNotReadyLine);
    }
    if (wrangler.isFatal()) return;

    write(base, nBridge::kSetup90, 5);
    write(base, nBridge::kSetup84, register84For(read(base, nBridge::kPortCapabilities)));
    write(base, nBridge::kSetupB0, 10);
    write(base, nBridge::kRebootControl, kStartReboot);

    tHardwarePollingTimer answer(nStatusCode::kHardwareTimeout, timeout, tHardwarePollingTimer::kYield);
    answer.waitUntil([&] { return (read(base, nBridge::kRebootControl) & nBridge::kRebootState) != 0; }, status);
}

}  // namespace

void waitConfigAccessIdle(void* const* bridgeBase, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (bridgeBase == nullptr || *bridgeBase == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kNoBridgeLine);
        return;
    }
    tHardwarePollingTimer grant(nStatusCode::kHardwareTimeout, tHardwarePollingTimer::kDefaultTimeoutSeconds,
                                tHardwarePollingTimer::kYield);
    grant.waitUntil([&] { return (read(bridgeBase, kReadAgentMutex0) & 1) != 0; }, status);
}

void rebootDREVOK(std::uint32_t simulated, iDeviceNode* node, std::uint32_t mapSize, std::uint32_t firstStage,
                  nQXHLOG100::tStatus2& status, std::uint32_t timeout) {
    if (status.isFatal() || simulated != 0) return;
    // A warning the caller brought along is the caller's; only one the mapping gave may be cleared.
    const std::int32_t entryCode = status.getCode();
    tStatusWrangler wrangler(&status);
    iDeviceHandle* handle = node != nullptr ? node->openHandle(&status.code) : nullptr;
    tBARMapping* mapping = nullptr;
    void* base = nullptr;
    // No device to reboot is a failure: the caller must not go on as if the bridge had rebooted.
    if (handle == nullptr) kSource.report(status, nStatusCode::kMissingObject, kNoHandleLine);

    if (!status.isFatal() && handle != nullptr) {
        std::int32_t code = 0;
        mapping = handle->mapBAR(kMapAttributes, kBAR0, 0, mapSize, &code);
        // A refusal, or a warning that came with the mapping.
        wrangler.record().setCode(code, "", "", 0);
        if (mapping != nullptr) base = mapping->kernelAddress;
        if (!wrangler.isFatal() && mapping != nullptr) {
            if (status.getCode() == nStatusCode::kHardwareTimeoutWarning && entryCode != status.getCode() &&
                (read(&base, nBridge::kRebootControl) & nBridge::kRebootState) != kRebootStateBusy) {
                status.clear();
                wrangler.record().clear();  // merged already; later merges must not bring it back
            }
            rebootMapped(&base, firstStage, status, wrangler, timeout);
        }
    }

    if (mapping != nullptr) {
        std::int32_t code = 0;
        handle->unmapBAR(mapping, &code);
        wrangler.record().setCode(code, "", "", 0);
        mapping = nullptr;
        base = nullptr;
    }
    if (handle != nullptr) {
        std::int32_t code = 0;
        node->releaseHandle(handle, &code);
        wrangler.record().setCode(code, "", "", 0);
        handle = nullptr;
    }
    wrangler.merge();
}

}  // namespace nQXKDX3100
