// Cost of one software-timed sample read through the input FIFO (the FIFO's slot, the block
// translator's FIFO-data read, the register map's direct read) against the accessor's raw 16-bit read
// of the same data register. Both run over a simulated device's register space, plain host memory.
#include "goalReport.h"

#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptDispatcher.h"
#include "qxkdx3/tAI.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3AIHelper.h"
#include "source/qxkavp/kdx3/ai/tKDX3AITranslator.h"
#include "source/qxkavp/kdx3/input/tKDX3InputFIFOPrimitive.h"

#include <qx/bench/testbench.h>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr std::uint32_t kFIFOData = 0x08;

// The analog-input block's window, its map, helper, dispatcher, translator and FIFO.
struct tBlock {
    alignas(8) std::uint8_t memory[0x90] = {};
    std::uint64_t region = qxbench::registerRegion(memory, sizeof memory, nullptr, "bench AI block");
    nQXKDX3100::tDrevokKDX3BusAccessor accessor{memory, sizeof memory, 0x04, nullptr};
    nQXHLOG100::tStatus2 status;
    nQXKDX3100::tAI map{&accessor, &status};
    nQXKDX3100::tKDX3AIHelper helper{&map};
    nQXKDX3100::tKDX3AIInterruptDispatcher dispatcher{&map, status};
    nQXVEXOP100::tKDX3AITranslator translator{&dispatcher, &helper};
    nQXVEXOP100::tKDX3InputFIFOPrimitive fifo{&helper.inTimer, &translator, &dispatcher, status};
    ~tBlock() { qxbench::unregisterRegion(region); }
};

void BM_FIFOReadData16(benchmark::State& state) {
    tBlock block;
    nQXVEXOP100::iInputFIFOPrimitive* fifo = &block.fifo;
    benchmark::DoNotOptimize(fifo);
    nQXHLOG100::tStatus2 status;
    for (auto _ : state) benchmark::DoNotOptimize(fifo->readData16(status));
    if (status.isFatal() || block.status.isFatal()) state.SkipWithError("status");
}
BENCHMARK(BM_FIFOReadData16);

void BM_AccessorRead16(benchmark::State& state) {
    tBlock block;
    nQXKDX3100::iKDX3BusAccessor* accessor = &block.accessor;
    benchmark::DoNotOptimize(accessor);
    nQXHLOG100::tStatus2 status;
    for (auto _ : state) benchmark::DoNotOptimize(accessor->read16(kFIFOData, &status));
    if (status.isFatal()) state.SkipWithError("status");
}
BENCHMARK(BM_AccessorRead16);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(argc, argv,
                                     {{"readData16 per sample", "BM_FIFOReadData16", "BM_AccessorRead16", 1.3,
                                       "one 16-bit read of the data register through the accessor"}});
}
