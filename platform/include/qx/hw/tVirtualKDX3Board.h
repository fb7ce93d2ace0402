// A whole virtual board of the KDX3 families: a PCI device in the device tree whose BAR 0 holds the
// DREVOK bridge (identity, capability words, DMA channels, interrupt control and word buffer), its
// configuration ports, and one KDX3 at 0x20000 (0x20000 bytes long, 0x40000 on a Solvander board)
// with its per-block interrupt sources, its endpoint's MSI and status-push engine (11 groups of 8
// entries), its analog-input block's configuration FIFO, data FIFO and timing engine (whose sources
// reach the analog-input interrupt group and whose sample clocks feed stream circuit 0, whose
// counter word at each sample clock reaches status-push group 0), its analog-output block (data FIFO,
// DACs with their channel order and direct data, out-timer whose sources reach the analog-output
// interrupt group and whose updates push status-push group 1), its digital-output block (data FIFO,
// port, out-timer with the digital-output group and status-push group 7), its digital lines (the 32
// port lines and 16 PFI lines: direction, static and correlated outputs, the levels the test drives,
// change detection raising digital-input sources 0 and 1), its board-services watchdog (a countdown on
// the hand clock whose expiry holds the guarded lines at their safe states and raises general source
// 0), its digital-input block's data FIFO, fed
// with the sampled lines at each sample clock of the block's in-timer and drained by stream circuit 5
// and DMA channel 5 (whose counter word at each sample clock reaches status-push group 6), and its
// stream circuits' FIFO sizes, the PFI lines of its triggers block (joined to the digital lines) and
// the accessory link of its board-services block. The module finds it as a device and binds it through the device
// handle, as real hardware.
#pragma once

#include <qx/bench/testbench.h>
#include <qx/hw/boardWatchdog.h>
#include <qx/hw/aiConfigFifo.h>
#include <qx/hw/aiDataFifo.h>
#include <qx/hw/aoChannels.h>
#include <qx/hw/bridgeDMAChannel.h>
#include <qx/hw/bridgeReboot.h>
#include <qx/hw/configAccessPath.h>
#include <qx/hw/configPortBlock.h>
#include <qx/hw/configPorts.h>
#include <qx/hw/digitalLines.h>
#include <qx/hw/doPort.h>
#include <qx/hw/drevokBridge.h>
#include <qx/hw/inputStreamCircuit.h>
#include <qx/hw/inputTimer.h>
#include <qx/hw/kdx3Interrupts.h>
#include <qx/hw/outputDataFifo.h>
#include <qx/hw/outputTimer.h>
#include <qx/hw/praxLink.h>
#include <qx/hw/statusPushEndpoint.h>
#include <qx/hw/tVirtualDevice.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace qxhw {

enum class tKDX3Layout : std::uint8_t { kStandard, kSolvander };

struct tVirtualKDX3BoardOptions {
    tKDX3Layout layout = tKDX3Layout::kStandard;
    tVirtualDeviceIdentity identity{};
    std::uint32_t dmaChannels = 8;
};

class tVirtualKDX3Board {
public:
    static constexpr std::uint64_t kKDX3Offset = 0x20000;
    // What each stream circuit's FIFO size register (0x814 of its window, read-only) holds.
    static constexpr std::uint32_t kStreamFifoSizes[8] = {8190, 1020, 1020, 1020, 1020, 1023, 16382, 8191};
    static constexpr std::uint64_t kStreamCircuits = 0x4000;
    static constexpr std::uint64_t kAIBlock = 0x270;  // the analog-input block in the KDX3 window
    static constexpr std::uint64_t kStreamCircuitStride = 0x2000;
    static constexpr std::uint64_t kStreamFifoSize = 0x814;
    // The status-push group into which stream circuit 0 pushes its counter word.
    static constexpr std::uint32_t kAIStreamGroup = 0;
    // The output blocks in the KDX3 window, their data FIFOs' depths (samples) and the status-push
    // groups their out-timers push at each update.
    static constexpr std::uint64_t kAOBlock = 0x400;
    static constexpr std::uint64_t kDOBlock = 0x4AC;
    static constexpr std::size_t kAOFifoDepth = 8191;
    static constexpr std::size_t kDOFifoDepth = 2047;
    static constexpr std::uint32_t kAOUpdateGroup = 1;
    static constexpr std::uint32_t kDOUpdateGroup = 7;
    // The digital-input block, the stream circuit and DMA channel that drain its FIFO, the circuit's
    // status-push group, and the FIFO's depth (samples).
    static constexpr std::uint64_t kDIBlock = 0x530;
    static constexpr std::uint32_t kDIStreamCircuit = 5;
    static constexpr std::uint32_t kDIStreamGroup = 6;
    static constexpr std::size_t kDIFifoDepth = 1023;
    // The board-services and triggers blocks' windows both start at the KDX3 base.
    static constexpr std::uint64_t kBrdServicesBlock = 0x000;
    static constexpr std::uint64_t kTriggersBlock = 0x000;

    explicit tVirtualKDX3Board(const tVirtualKDX3BoardOptions& options = {});
    ~tVirtualKDX3Board();
    tVirtualKDX3Board(const tVirtualKDX3Board&) = delete;
    tVirtualKDX3Board& operator=(const tVirtualKDX3Board&) = delete;

    static std::uint64_t kdx3Size(tKDX3Layout layout) {
        return layout == tKDX3Layout::kSolvander ? 0x40000 : 0x20000;
    }

    iDeviceNode* node() const { return device_.node(); }
    qxbench::tRegisterFile& bar() { return bar_; }
    tDrevokBridge& bridge() { return bridge_; }
    tKDX3Interrupts& interrupts() { return interrupts_; }
    tStatusPushEndpoint& statusPush() { return statusPush_; }
    tConfigPorts& configPorts() { return configPortDevices_; }
    tBridgeReboot& reboot() { return reboot_; }
    tConfigAccessPath& configAccessPath() { return configAccessPath_; }
    tBridgeDMAChannel& dmaChannel(std::size_t index) { return *dmaChannels_.at(index); }
    tInputTimer& aiTimer() { return aiTimer_; }
    tAIConfigFifo& aiConfigFifo() { return aiConfigFifo_; }
    tAIDataFifo& aiDataFifo() { return aiDataFifo_; }
    tInputTimer& diTimer() { return diTimer_; }
    tOutputTimer& aoTimer() { return aoTimer_; }
    tOutputTimer& doTimer() { return doTimer_; }
    tOutputDataFifo& aoFifo() { return aoFifo_; }
    tAOChannels& aoChannels() { return aoChannels_; }
    tOutputDataFifo& doFifo() { return doFifo_; }
    tDOPort& doPort() { return doPort_; }
    tDigitalLines& lines() { return lines_; }
    tBoardWatchdog& watchdog() { return watchdog_; }
    tPRAXLink& prax() { return prax_; }
    tAIDataFifo& diDataFifo() { return diFifo_; }
    tInputStreamCircuit& aiStreamCircuit() { return *aiStream_; }
    tInputStreamCircuit& diStreamCircuit() { return *diStream_; }
    // Address of an offset of the KDX3 window in host memory (what the module's accessors reach).
    void* kdx3(std::uint64_t offset = 0) { return static_cast<char*>(bar_.base()) + kKDX3Offset + offset; }
    std::uint64_t barSize() const { return barSize_; }

private:
    const std::uint64_t barSize_;
    tVirtualDevice device_;
    qxbench::tRegisterFile& bar_;
    tDrevokBridge bridge_;
    tConfigPortBlock configPorts_;
    tConfigPorts configPortDevices_;
    tBridgeReboot reboot_;
    tConfigAccessPath configAccessPath_;
    tKDX3Interrupts interrupts_;
    tStatusPushEndpoint statusPush_;
    tAIConfigFifo aiConfigFifo_;
    tAIDataFifo aiDataFifo_;
    tOutputDataFifo aoFifo_;
    tAOChannels aoChannels_;
    tOutputDataFifo doFifo_;
    tDOPort doPort_;
    tAIDataFifo diFifo_;
    tDigitalLines lines_;
    tBoardWatchdog watchdog_;
    tPRAXLink prax_;
    tInputTimer aiTimer_;
    tInputTimer diTimer_;
    tOutputTimer aoTimer_;
    tOutputTimer doTimer_;
    std::vector<std::unique_ptr<tBridgeDMAChannel>> dmaChannels_;
    std::unique_ptr<tInputStreamCircuit> aiStream_;
    std::unique_ptr<tInputStreamCircuit> diStream_;
};

}  // namespace qxhw
