#include <qx/bench/dubBench.h>
#include <qx/hw/tVirtualKDX3Board.h>

namespace qxhw {

tVirtualKDX3Board::tVirtualKDX3Board(const tVirtualKDX3BoardOptions& options)
    : barSize_(kKDX3Offset + kdx3Size(options.layout)),
      device_(options.identity, {static_cast<std::size_t>(barSize_)}), bar_(device_.bar(0)),
      bridge_(bar_, options.dmaChannels), configPorts_(bar_), configPortDevices_(bar_), reboot_(bar_),
      configAccessPath_(bar_), interrupts_(bar_, kKDX3Offset, bridge_), statusPush_(bar_, kKDX3Offset),
      aiConfigFifo_(bar_, kKDX3Offset + kAIBlock), aiDataFifo_(bar_, kKDX3Offset + kAIBlock),
      aoFifo_(bar_, kKDX3Offset + kAOBlock + 0x58, 2, kAOFifoDepth), aoChannels_(bar_, kKDX3Offset + kAOBlock),
      doFifo_(bar_, kKDX3Offset + kDOBlock + 0x0C, 4, kDOFifoDepth),
      diFifo_(bar_, kKDX3Offset + kDIBlock, kDIFifoDepth, false),
      lines_(bar_, kKDX3Offset + kDIBlock, kKDX3Offset + kDOBlock, diFifo_, doPort_, interrupts_),
      watchdog_(bar_, kKDX3Offset, kKDX3Offset + kDOBlock, lines_, interrupts_),
      prax_(bar_, kKDX3Offset + kBrdServicesBlock, kKDX3Offset + kDOBlock, lines_),
      // The timers' bases in their blocks: the in-timer at 0x40 of analog input and 0x30 of digital
      // input, the out-timer at 0x70 of analog output and 0x34 of digital output.
      aiTimer_(bar_, kKDX3Offset + kAIBlock + 0x40), diTimer_(bar_, kKDX3Offset + kDIBlock + 0x30),
      aoTimer_(bar_, kKDX3Offset + kAOBlock + 0x70), doTimer_(bar_, kKDX3Offset + kDOBlock + 0x34) {
    lines_.attachTriggers(bar_, kKDX3Offset + kTriggersBlock);
    aiTimer_.attachConfigFifo(&aiConfigFifo_);
    aiTimer_.attachDataFifo(&aiDataFifo_);
    aiTimer_.attachInterrupts(&interrupts_, tKDX3Group::kAI, true);
    diTimer_.attachInterrupts(&interrupts_, tKDX3Group::kDI, false);
    // Each DI sample clock samples the lines that correlated input owns into the DI FIFO.
    diTimer_.attachDataFifo(&diFifo_);
    diTimer_.setWaveform([this](std::uint32_t, std::uint32_t, std::uint64_t) { return lines_.sample(); });
    aoTimer_.attachFifo(&aoFifo_);
    aoTimer_.attachSink(&aoChannels_);
    aoTimer_.attachInterrupts(&interrupts_, tKDX3Group::kAO);
    aoTimer_.attachStatusPush(&statusPush_, kAOUpdateGroup);
    doTimer_.attachFifo(&doFifo_);
    doTimer_.attachSink(&lines_);
    doTimer_.attachInterrupts(&interrupts_, tKDX3Group::kDO);
    doTimer_.attachStatusPush(&statusPush_, kDOUpdateGroup);
    for (std::uint32_t i = 0; i < options.dmaChannels; ++i)
        dmaChannels_.push_back(std::make_unique<tBridgeDMAChannel>(bar_, bridge_, i));
    for (std::uint64_t j = 0; j < 8; ++j) {
        const std::uint64_t fifoSize = kKDX3Offset + kStreamCircuits + kStreamCircuitStride * j + kStreamFifoSize;
        bar_.poke32(fifoSize, kStreamFifoSizes[j]);
        bar_.readOnly(fifoSize);
    }
    // Stream circuit i pairs with bridge DMA channel i; the analog-input one runs acquisitions.
    if (!dmaChannels_.empty())
        aiStream_ = std::make_unique<tInputStreamCircuit>(bar_, kKDX3Offset + kStreamCircuits, *dmaChannels_[0],
                                                          kStreamFifoSizes[0]);
    if (aiStream_) {
        aiStream_->attachDataFifo(&aiDataFifo_);
        aiTimer_.attachStreamCircuit(aiStream_.get());
        // The circuit's counter word at each sample clock goes to its status-push group, 0.
        aiStream_->onCounterPush([this](std::uint32_t word) { statusPush_.pushWord(kAIStreamGroup, word); });
    }
    // Stream circuit 5 drains the DI FIFO; with no clock of its own, each DI sample clock makes its
    // record (or, streaming, moves the samples).
    if (dmaChannels_.size() > kDIStreamCircuit) {
        diStream_ = std::make_unique<tInputStreamCircuit>(
            bar_, kKDX3Offset + kStreamCircuits + kStreamCircuitStride * kDIStreamCircuit,
            *dmaChannels_[kDIStreamCircuit], kStreamFifoSizes[kDIStreamCircuit]);
        diStream_->setScan(1, 0, 0);
        diStream_->attachDataFifo(&diFifo_);
        diTimer_.attachStreamCircuit(diStream_.get());
        diStream_->onCounterPush([this](std::uint32_t word) { statusPush_.pushWord(kDIStreamGroup, word); });
    }
    // Every interrupt the bridge delivers reaches the module through the platform.
    iDeviceNode* const node = device_.node();
    bridge_.setInterruptCallback([node] { qxbench::raiseInterrupt(node); });
}

// The engine stops feeding the stream circuit before the circuit goes.
tVirtualKDX3Board::~tVirtualKDX3Board() {
    aiTimer_.attachStreamCircuit(nullptr);
    diTimer_.attachStreamCircuit(nullptr);
}

}  // namespace qxhw
