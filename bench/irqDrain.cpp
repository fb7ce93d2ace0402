// Cost of the interrupt dispatch to the DMA channels: a burst of interrupt words that fills the word
// buffer, claimed and drained through the interrupt manager to the channels' observers, then
// re-armed; beside the work that dispatch cannot do without: its register accesses made through the
// raw accessor, under a DPC spin lock as the drain takes one, each word of the burst read and its event
// handed to the observer through its interface. For reference, the accesses alone. The words are
// raised on a batch of boards outside the timed region.
#include "accessReplay.h"
#include "goalReport.h"

#include "qxkdx3/tKDX3InterruptManager.h"
#include "qxkdx3/tKDX3_DMAChannel.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/executionLevel.h>
#include <qx/bench/testbench.h>
#include <qx/hw/drevokBridge.h>
#include <qx/wep/wepSync.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

class tCountingObserver : public nQXKDX3100::iKDX3_DMAEventObserver {
public:
    void handleEvent26() override { ++events; }
    void handleEvent15() override { ++events; }
    void handleEvent27() override { ++events; }
    void handleBoundaryEvent() override { ++events; }
    std::uint64_t events = 0;
};

// Each word ends a run or moves the boundary; all but the last say more follow.
constexpr std::array<std::uint32_t, 6> kBurst{0x58000000, 0x52000001, 0x54000002, 0x50008003, 0x58000004, 0x12000005};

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
    qxbenchreplay::tAccesses accesses;                    // those of one dispatch
    nQXWEP_tSpinLock* lock = nQXWEP100_createSpinLock();  // the baseline's, like the manager's own

    tBoard() {
        configuration.setAddressingMode(2);
        nQXVEXOR100::nQXADUBS100::tStatus allocation;
        manager.reset(new (allocation)
                          nQXKDX3100::tKDX3InterruptManager(&window, configuration, 8, 3, false, 8, status));
        for (std::uint32_t i = 0; i < kChannels; ++i) {
            channels[i] = std::make_unique<nQXKDX3100::tKDX3_DMAChannel>(manager.get(), &window, i);
            channels[i]->setObserver(&observer, status);
        }
    }
    ~tBoard() {
        for (auto& channel : channels) channel->clearObserver(status);
        nQXWEP100_destroySpinLock(lock);
    }
    bool raise() {
        const bool raised = bridge.raiseInterrupt(kBurst, {});
        qxbench::deliverPendingInterrupts();
        return raised;
    }
    void dispatch() {
        if (manager->handlePrimaryInterrupt()) manager->handleSecondaryInterrupt();
    }
};

constexpr std::size_t kBoards = 16;

// Boards whose dispatch makes the same accesses each time, taken from the second dispatch.
std::vector<std::unique_ptr<tBoard>> makeBoards(benchmark::State& state) {
    std::vector<std::unique_ptr<tBoard>> boards;
    qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
    for (std::size_t i = 0; i < kBoards; ++i) {
        auto board = std::make_unique<tBoard>();
        qxbenchreplay::tAccesses first;
        if (!board->status.isFatal() && board->raise()) first = qxbenchreplay::accessesOf([&] { board->dispatch(); });
        if (board->raise()) board->accesses = qxbenchreplay::accessesOf([&] { board->dispatch(); });
        if (board->status.isFatal() || board->observer.events != 2 * kBurst.size() || board->accesses.empty() ||
            board->accesses != first) {
            state.SkipWithError("the board did not come up or its dispatch varies");
            return {};
        }
        boards.push_back(std::move(board));
    }
    state.counters["accesses"] = static_cast<double>(boards.front()->accesses.size());
    return boards;
}

// Raises the burst on every board, then times dispatch(board) over all of them.
template <typename tDispatch> void timeBatches(benchmark::State& state, tDispatch dispatch) {
    auto boards = makeBoards(state);
    if (boards.empty()) return;
    qxbenchreplay::tBatchClock clock(state, boards.size());
    qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
    bool raised = true;
    for (auto _ : state) {
        for (auto& board : boards) raised = board->raise() && raised;
        clock.start();
        for (auto& board : boards) dispatch(*board);
        clock.stop();
    }
    if (!raised) state.SkipWithError("a board refused the next burst");
    // The time of an iteration is that of one dispatch.
    state.SetItemsProcessed(static_cast<std::int64_t>(kBurst.size()) * state.iterations());
}

void BM_DrainBurstToDMAChannels(benchmark::State& state) {
    timeBatches(state, [](tBoard& board) { board.dispatch(); });
}
BENCHMARK(BM_DrainBurstToDMAChannels)->UseManualTime()->MinTime(qxbenchreplay::kBatchMinTime);

// The dispatch's register accesses, and nothing else, through the raw accessor on the same bridge.
void BM_SameAccessesThroughTheRawAccessor(benchmark::State& state) {
    timeBatches(state, [](tBoard& board) { qxbenchreplay::replay(board.accesses); });
}
BENCHMARK(BM_SameAccessesThroughTheRawAccessor)->UseManualTime()->MinTime(qxbenchreplay::kBatchMinTime);

// What any dispatch of the burst must do: the same accesses under the spin lock, and every word read
// and its one event handed to the observer through its interface (the word's channel picks no other).
void BM_SameAccessesLockAndObserverCalls(benchmark::State& state) {
    timeBatches(state, [](tBoard& board) {
        nQXWEP100_acquireSpinLockDPC(board.lock);
        qxbenchreplay::replay(board.accesses);
        nQXKDX3100::iKDX3_DMAEventObserver* observer = &board.observer;
        benchmark::DoNotOptimize(observer);
        for (const std::uint32_t& word : kBurst) {
            std::uint32_t read = word;
            benchmark::DoNotOptimize(read);
            observer->handleBoundaryEvent();
        }
        nQXWEP100_releaseSpinLockDPC(board.lock);
    });
}
BENCHMARK(BM_SameAccessesLockAndObserverCalls)->UseManualTime()->MinTime(qxbenchreplay::kBatchMinTime);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"DMA-channel interrupt dispatch", "BM_DrainBurstToDMAChannels", "BM_SameAccessesLockAndObserverCalls", 1.3,
          "its register accesses under a DPC spin lock, an observer call a word"},
         {"DMA-channel interrupt dispatch, against its accesses alone", "BM_DrainBurstToDMAChannels",
          "BM_SameAccessesThroughTheRawAccessor", 0,
          "the dispatch's register accesses replayed through the raw accessor"}});
}
