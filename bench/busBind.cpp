// Binding a virtual board's bus (goal: well under 10 ms), and one block interrupt from the interrupt
// manager's drain to the handler installed for its source, beside a direct call of that handler.
#include "support/tBoardInterruptWiring.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3InterruptManager.h"

#include <qx/bench/executionLevel.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

namespace {

using nQXHLOG100::tStatus2;

struct tBoard {
    qxhw::tVirtualKDX3Board board;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
    tBoard() {
        layouts._insert(0, 1);
        layouts.data()[0] = &nQXKDX3100::kKDX3Layout;
    }
    nQXKDX3100::tDrevokKDX3Bus* bind(tStatus2& status) {
        return new (status) nQXKDX3100::tDrevokKDX3Bus(0, board.node(), &layouts, nQXVUX100::tGUID(), status);
    }
};

class tCountingHandler : public nQXKDX3100::iPrimaryInterruptHandler {
public:
    void handleInterrupt() override { ++calls; }
    std::uint64_t calls = 0;
};

void BM_BindVirtualBoardBus(benchmark::State& state) {
    tBoard board;
    for (auto _ : state) {
        tStatus2 status;
        auto* bus = board.bind(status);
        if (status.code != 0) state.SkipWithError("the bus did not bind");
        delete bus;
    }
}
BENCHMARK(BM_BindVirtualBoardBus)->Unit(benchmark::kMicrosecond);

// The chip's pushed words for counter 0 source 1 lie in the word buffer; the drain hands them to the
// status-push resolver, the counter dispatcher, the handler, and acknowledges the source.
void BM_DrainBlockInterruptToItsHandler(benchmark::State& state) {
    tBoard board;
    tStatus2 status;
    auto* bus = board.bind(status);
    if (status.isFatal()) {
        state.SkipWithError("the bus did not bind");
        delete bus;
        return;
    }
    // One pass, left early when the wiring fails: the wiring goes first, the bus after it.
    do {
        qxtest::tBoardInterruptWiring wiring(*bus, status);
        if (status.isFatal()) {
            state.SkipWithError("the interrupt wiring failed");
            break;
        }
        tCountingHandler handler;
        auto* record = wiring.counter(0).getInterruptData(1);
        record->setHandlers(&handler, nullptr);
        record->getController()->enable(true, &status);
        // The words are placed without the platform's callbacks; the drain is called as the
        // secondary callback would call it.
        board.board.bridge().setInterruptCallback({});
        std::array<std::uint16_t, 11> words{};
        words[2] = 1u << 1;
        const std::array<std::uint32_t, 1> noWord{0};
        auto* manager = bus->getInterruptManager();
        qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
        for (auto _ : state) {
            state.PauseTiming();
            board.board.bridge().raiseInterrupt(noWord, words);
            state.ResumeTiming();
            manager->handleSecondaryInterrupt();
        }
        if (handler.calls != state.iterations()) state.SkipWithError("the handler missed interrupts");
        record->clearHandlers(nullptr, nullptr, nullptr);
    } while (false);
    delete bus;
}
BENCHMARK(BM_DrainBlockInterruptToItsHandler);

void BM_HandlerCalledDirectly(benchmark::State& state) {
    tCountingHandler handler;
    nQXKDX3100::iPrimaryInterruptHandler* target = &handler;
    for (auto _ : state) {
        benchmark::DoNotOptimize(target);
        target->handleInterrupt();
    }
    benchmark::DoNotOptimize(handler.calls);
}
BENCHMARK(BM_HandlerCalledDirectly);

} // namespace

BENCHMARK_MAIN();
