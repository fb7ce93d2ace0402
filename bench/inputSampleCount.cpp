// Cost of the input timing controller's sample count (two count reads around each of two counter
// register reads through the map, and the run-kind arithmetic) against what any count needs: the two
// register reads, made through the raw accessor on the same register file, and the five reads of the
// interrupt counts that tell a reload between them; for reference, the register reads alone. The
// engine stands still: the registers answer what they hold.
#include "goalReport.h"

#include "support/fakeInputFIFO.h"
#include "support/fakeInputTranslator.h"

#include "qxkdx3/interruptDispatchers/tKDX3InTimerInterruptDispatcher.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "source/qxkavp/kdx3/input/tKDX3InputTimingControllerPrimitive.h"

#include <qx/bench/testbench.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

constexpr std::uint32_t kSCSave = 0x0C;
constexpr std::uint32_t kPreWait = 0x18;

// An in-timer alone in a register file, with the controller over it, committed for a finite run
// with pre-start samples after its second start (the longest arithmetic).
struct tTimerBoard {
    qxbench::tRegisterFile file{0x100, "bench in-timer"};
    nQXKDX3100::tDrevokKDX3BusAccessor accessor{file.base(), 0x100, 0x3C, nullptr};
    nQXHLOG100::tStatus2 status;
    nQXKDX3100::tInTimer timer{&status};
    nQXKDX3100::tKDX3InTimerHelper helper{&timer, 1};
    nQXKDX3100::tKDX3InTimerInterruptDispatcher dispatcher{&timer, status, false};
    qxtest::tFakeInputTranslator translator;
    qxtest::tFakeInputFIFO fifo;
    std::unique_ptr<nQXVEXOP100::tKDX3InputTimingControllerPrimitive> controller;

    tTimerBoard() {
        timer.initialize(&accessor, 0, &status);
        controller = std::make_unique<nQXVEXOP100::tKDX3InputTimingControllerPrimitive>(
            nullptr, &helper, &translator, &dispatcher, &fifo, nullptr, status);
        nQXVEXOR100::tInputTimingControllerConfig settings;
        settings.scanMode = 2;
        settings.scanCount = 1000;
        settings.secondScanCount = 100;
        controller->setSettings(settings, status);
        file.poke32(kSCSave, 989);
        file.poke32(kPreWait, 5);
        for (std::uint32_t source : {7u, 11u})
            if (auto* record = dispatcher.getInterruptData(source)) record->primaryCount.store(1);
    }
};

void BM_GetSampleCount(benchmark::State& state) {
    tTimerBoard board;
    if (board.status.isFatal()) state.SkipWithError("the controller did not come up");
    nQXHLOG100::tStatus2 status;
    if (board.controller->getSampleCount(status) != (1ull << 32) + 5 + 100 + 10) state.SkipWithError("wrong count");
    for (auto _ : state) {
        nQXHLOG100::tStatus2 local;
        benchmark::DoNotOptimize(board.controller->getSampleCount(local));
    }
}
BENCHMARK(BM_GetSampleCount);

// The two counter registers, read through the raw accessor.
void BM_TwoRegisterReads(benchmark::State& state) {
    tTimerBoard board;
    nQXKDX3100::iKDX3BusAccessor& accessor = board.accessor;
    for (auto _ : state) {
        benchmark::DoNotOptimize(accessor.read32(kSCSave, nullptr));
        benchmark::DoNotOptimize(accessor.read32(kPreWait, nullptr));
    }
}
BENCHMARK(BM_TwoRegisterReads);

// The two counter registers through the raw accessor, each between two reads of its interrupt
// source's count (9, then 7), and source 11's count after them.
void BM_TwoRegisterReadsAndTheirCounts(benchmark::State& state) {
    tTimerBoard board;
    nQXKDX3100::iKDX3BusAccessor& accessor = board.accessor;
    auto* const c9 = board.dispatcher.getInterruptData(9);
    auto* const c7 = board.dispatcher.getInterruptData(7);
    auto* const c11 = board.dispatcher.getInterruptData(11);
    if (c9 == nullptr || c7 == nullptr || c11 == nullptr) {
        state.SkipWithError("no interrupt counts");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(c9->primaryCount.load());
        benchmark::DoNotOptimize(accessor.read32(kSCSave, nullptr));
        benchmark::DoNotOptimize(c9->primaryCount.load());
        benchmark::DoNotOptimize(c7->primaryCount.load());
        benchmark::DoNotOptimize(accessor.read32(kPreWait, nullptr));
        benchmark::DoNotOptimize(c7->primaryCount.load());
        benchmark::DoNotOptimize(c11->primaryCount.load());
    }
}
BENCHMARK(BM_TwoRegisterReadsAndTheirCounts);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(argc, argv,
                                     {{"getSampleCount", "BM_GetSampleCount", "BM_TwoRegisterReadsAndTheirCounts",
                                       1.3, "two raw register reads and the five interrupt-count reads around them"},
                                      {"getSampleCount, against the register reads alone", "BM_GetSampleCount",
                                       "BM_TwoRegisterReads", 0, "two raw register reads"}});
}
