// Cost of writing 4096 samples through the analog-output FIFO (its write slot: whole samples, one
// 16-bit accessor write each at the FIFO data register, the closing block flush) against a plain loop
// of the accessor's 16-bit writes of the same samples and one flush. Both run over a simulated
// device's register space, plain host memory.
#include "goalReport.h"

#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher.h"
#include "qxkdx3/tAO.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3AOHelper.h"
#include "source/qxkavp/kdx3/ao/tKDX3AOTranslator.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_FIFOPrimitive.h"

#include <qx/bench/testbench.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kFIFOData = 0x58;
constexpr std::uint32_t kSamples = 4096;

// The analog-output block's window, its map, helper, out-timer dispatcher, translator and FIFO.
struct tBlock {
    alignas(8) std::uint8_t memory[0xAC] = {};
    std::uint64_t region = qxbench::registerRegion(memory, sizeof memory, nullptr, "bench AO block");
    nQXKDX3100::tDrevokKDX3BusAccessor accessor{memory, sizeof memory, kFIFOData, nullptr};
    nQXHLOG100::tStatus2 status;
    nQXKDX3100::tAO map{&accessor, &status};
    nQXKDX3100::tKDX3AOHelper helper{&map};
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher dispatcher{&map.OutTimer, status};
    nQXVEXOP100::tKDX3AOTranslator translator{&helper};
    nQXVEXOP100::tKDX3AO_FIFOPrimitive fifo{&helper.outTimer, &translator, &dispatcher, status};
    ~tBlock() { qxbench::unregisterRegion(region); }
};

std::vector<std::uint16_t> waveform() {
    std::vector<std::uint16_t> samples(kSamples);
    for (std::uint32_t i = 0; i < kSamples; ++i) samples[i] = static_cast<std::uint16_t>(i * 37);
    return samples;
}

void BM_AOFIFOWrite4096(benchmark::State& state) {
    tBlock block;
    const std::vector<std::uint16_t> samples = waveform();
    nQXVEXOP100::iOutputFIFOPrimitive* fifo = &block.fifo;
    benchmark::DoNotOptimize(fifo);
    nQXHLOG100::tStatus2 status;
    for (auto _ : state) benchmark::DoNotOptimize(fifo->write(samples.data(), kSamples * 2, status));
    if (status.isFatal() || block.status.isFatal()) state.SkipWithError("status");
}
BENCHMARK(BM_AOFIFOWrite4096);

void BM_AccessorWrite16Loop4096(benchmark::State& state) {
    tBlock block;
    const std::vector<std::uint16_t> samples = waveform();
    nQXKDX3100::iKDX3BusAccessor* accessor = &block.accessor;
    benchmark::DoNotOptimize(accessor);
    nQXHLOG100::tStatus2 status;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < kSamples; ++i) accessor->write16(kFIFOData, samples[i], &status);
        benchmark::DoNotOptimize(accessor->flush());
    }
    if (status.isFatal()) state.SkipWithError("status");
}
BENCHMARK(BM_AccessorWrite16Loop4096);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"AO FIFO write of 4096 samples", "BM_AOFIFOWrite4096", "BM_AccessorWrite16Loop4096", 1.2,
          "4096 16-bit accessor writes at the FIFO data register and one block flush"}});
}
