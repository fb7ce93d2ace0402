// Cost of the deferred-level drain: a burst of interrupt words that fills the word buffer, claimed
// and drained through the interrupt manager to the DMA channels' observers, then re-armed.
#include "qxkdx3/tKDX3InterruptManager.h"
#include "qxkdx3/tKDX3_DMAChannel.h"

#include <qx/bench/executionLevel.h>
#include <qx/bench/testbench.h>
#include <qx/hw/drevokBridge.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

class tCountingObserver : public nQXKDX3100::iKDX3_DMAEventObserver {
public:
    void handleEvent26() override { ++events; }
    void handleEvent15() override { ++events; }
    void handleEvent27() override { ++events; }
    void handleBoundaryEvent() override { ++events; }
    std::uint64_t events = 0;
};

// A bridge with its manager and six DMA channels, each observed.
struct tBoard {
    static constexpr std::size_t kBarSize = 0x10000;
    static constexpr std::uint32_t kChannels = 6;

    qxbench::tRegisterFile bar{kBarSize, "bench BAR 0"};
    qxhw::tDrevokBridge bridge{bar};
    nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow window{bar.base(), kBarSize};
    nQXVEXOR100::nQXADUB000::tDMAConfiguration configuration;
    nQXHLOG100::tStatus2 status;
    std::unique_ptr<nQXKDX3100::tKDX3InterruptManager> manager;
    std::array<std::unique_ptr<nQXKDX3100::tKDX3_DMAChannel>, kChannels> channels;
    tCountingObserver observer;

    tBoard() {
        configuration.setAddressingMode(2);
        nQXVEXOR100::nQXADUBS100::tStatus allocation;
        manager.reset(new (allocation) nQXKDX3100::tKDX3InterruptManager(&window, configuration, 8, 3, false, 8, status));
        for (std::uint32_t i = 0; i < kChannels; ++i) {
            channels[i] = std::make_unique<nQXKDX3100::tKDX3_DMAChannel>(manager.get(), &window, i);
            channels[i]->setObserver(&observer, status);
        }
    }
    ~tBoard() {
        for (auto& channel : channels) channel->clearObserver(status);
    }
};

void BM_DrainBurstToDMAChannels(benchmark::State& state) {
    tBoard board;
    // Each word ends a run or moves the boundary; all but the last say more follow.
    const std::array<std::uint32_t, 6> burst{0x58000000, 0x52000001, 0x54000002, 0x50008003, 0x58000004, 0x12000005};
    qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
    for (auto _ : state) {
        board.bridge.raiseInterrupt(burst, {});
        board.manager->handlePrimaryInterrupt();
        board.manager->handleSecondaryInterrupt();
    }
    if (board.status.isFatal() || board.observer.events != 6 * state.iterations()) state.SkipWithError("lost words");
    state.SetItemsProcessed(static_cast<std::int64_t>(burst.size() * state.iterations()));
}
BENCHMARK(BM_DrainBurstToDMAChannels);

}  // namespace

BENCHMARK_MAIN();
