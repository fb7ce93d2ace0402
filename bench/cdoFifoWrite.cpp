// Cost of writing 4096 port words through the correlated digital-output FIFO (its write slot: the
// Mode_2 bit read once, one 32-bit accessor write per whole word at the FIFO data register, the
// closing block flush) against a plain loop of the accessor's 32-bit writes of the same words and
// one flush. Both run over a simulated device's register space, plain host memory.
#include "goalReport.h"

#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher.h"
#include "qxkdx3/tDO.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3DOHelper.h"
#include "source/qxkavp/kdx3/cdio/tKDX3CDO_FIFOPrimitive.h"
#include "source/qxkavp/kdx3/cdio/tKDX3DOTranslator.h"

#include <qx/bench/testbench.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kFlush = 0x00;
constexpr std::uint32_t kFIFOData = 0x0C;
constexpr std::uint32_t kWords = 4096;

// The digital-output block's window, its map (in FIFO mode), helper, out-timer dispatcher,
// translator and FIFO.
struct tBlock {
    alignas(8) std::uint8_t memory[0x84] = {};
    std::uint64_t region = qxbench::registerRegion(memory, sizeof memory, nullptr, "bench DO block");
    nQXKDX3100::tDrevokKDX3BusAccessor accessor{memory, sizeof memory, kFlush, nullptr};
    nQXHLOG100::tStatus2 status;
    nQXKDX3100::tDO map{&accessor, &status};
    nQXKDX3100::tKDX3DOHelper helper{&map};
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher dispatcher{&map.OutTimer, status};
    nQXVEXOP100::tKDX3DOTranslator translator{&helper};
    nQXVEXOP100::tKDX3CDO_FIFOPrimitive fifo{&helper.outTimer, &translator, &dispatcher, status};
    tBlock() { map.OutTimer.Mode_2_Register.setRegister(1u << 29, &status); }
    ~tBlock() { qxbench::unregisterRegion(region); }
};

std::vector<std::uint32_t> pattern() {
    std::vector<std::uint32_t> words(kWords);
    for (std::uint32_t i = 0; i < kWords; ++i) words[i] = i * 0x9E3779B9u;
    return words;
}

void BM_CDOFIFOWrite4096(benchmark::State& state) {
    tBlock block;
    const std::vector<std::uint32_t> words = pattern();
    nQXVEXOP100::iOutputFIFOPrimitive* fifo = &block.fifo;
    benchmark::DoNotOptimize(fifo);
    nQXHLOG100::tStatus2 status;
    for (auto _ : state) benchmark::DoNotOptimize(fifo->write(words.data(), kWords * 4, status));
    if (status.isFatal() || block.status.isFatal()) state.SkipWithError("status");
}
BENCHMARK(BM_CDOFIFOWrite4096);

void BM_AccessorWrite32Loop4096(benchmark::State& state) {
    tBlock block;
    const std::vector<std::uint32_t> words = pattern();
    nQXKDX3100::iKDX3BusAccessor* accessor = &block.accessor;
    benchmark::DoNotOptimize(accessor);
    nQXHLOG100::tStatus2 status;
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < kWords; ++i) accessor->write32(kFIFOData, words[i], &status);
        benchmark::DoNotOptimize(accessor->flush());
    }
    if (status.isFatal()) state.SkipWithError("status");
}
BENCHMARK(BM_AccessorWrite32Loop4096);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"CDO FIFO write of 4096 words", "BM_CDOFIFOWrite4096", "BM_AccessorWrite32Loop4096", 1.2,
          "4096 32-bit accessor writes at the FIFO data register and one block flush"}});
}
