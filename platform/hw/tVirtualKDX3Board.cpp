#include <qx/bench/dubBench.h>
#include <qx/hw/tVirtualKDX3Board.h>

namespace qxhw {

tVirtualKDX3Board::tVirtualKDX3Board(const tVirtualKDX3BoardOptions& options)
    : barSize_(kKDX3Offset + kdx3Size(options.layout)),
      device_(options.identity, {static_cast<std::size_t>(barSize_)}),
      bar_(device_.bar(0)),
      bridge_(bar_, options.dmaChannels),
      configPorts_(bar_),
      interrupts_(bar_, kKDX3Offset, bridge_),
      statusPush_(bar_, kKDX3Offset) {
    for (std::uint64_t j = 0; j < 8; ++j)
        bar_.poke32(kKDX3Offset + kStreamCircuits + kStreamCircuitStride * j + kStreamFifoSize, kStreamFifoSizes[j]);
    // Every interrupt the bridge delivers reaches the module through the platform.
    iDeviceNode* const node = device_.node();
    bridge_.setInterruptCallback([node] { qxbench::raiseInterrupt(node); });
}

}  // namespace qxhw
