// Cost of the register-map hot path against the accessor's raw write: a field store plus flush of a
// dirty 32-bit register, a flush of a clean register (no bus access), and one 32-bit accessor write.
#include "goalReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "tBenchBlock.gen.h"

#include <qx/bench/testbench.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// A simulated device's register space: plain host memory, mapped as one region.
struct tBlock {
    alignas(8) std::uint8_t memory[0x40] = {};
    std::uint64_t region = qxbench::registerRegion(memory, sizeof memory, nullptr, "bench block");
    nQXKDX3100::tDrevokKDX3BusAccessor accessor{memory, sizeof memory, 0, nullptr};
    qxbenchmaps::tBenchBlock map{&accessor, nullptr};
    tBlock() { map.Control_Register.flush(nullptr, false); }
    ~tBlock() { qxbench::unregisterRegion(region); }
};

void BM_FieldStoreAndFlush(benchmark::State& state) {
    tBlock block;
    nQXHLOG100::tStatus2 status;
    std::uint32_t value = 0;
    for (auto _ : state) {
        value = (value + 1) & 0xFF;  // a new value each time, so the register is dirty
        block.map.Control_Register.setField(1, value, &status);
        block.map.Control_Register.flush(&status, false);
    }
    if (status.getCode() != 0) state.SkipWithError("status");
}
BENCHMARK(BM_FieldStoreAndFlush);

void BM_CleanFlush(benchmark::State& state) {
    tBlock block;
    nQXHLOG100::tStatus2 status;
    qxbench::startAccessLog();
    for (auto _ : state) block.map.Control_Register.flush(&status, false);
    if (!qxbench::stopAccessLog().empty()) state.SkipWithError("a clean flush touched the bus");
}
BENCHMARK(BM_CleanFlush);

// Through the interface, as the maps and their users call it.
void BM_AccessorWrite32(benchmark::State& state) {
    tBlock block;
    nQXKDX3100::iKDX3BusAccessor* accessor = &block.accessor;
    benchmark::DoNotOptimize(accessor);
    std::uint32_t value = 0;
    for (auto _ : state) accessor->write32(0x00, ++value, nullptr);
}
BENCHMARK(BM_AccessorWrite32);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"field store and flush", "BM_FieldStoreAndFlush", "BM_AccessorWrite32", 1.3,
          "one 32-bit write through the accessor's interface"},
         {"flush of a clean register, against a write", "BM_CleanFlush", "BM_AccessorWrite32", 0,
          "one 32-bit write through the accessor's interface"}});
}
