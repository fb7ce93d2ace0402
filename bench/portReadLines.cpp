// Cost of a static read of the port's lines (its read lock taken and released, the static input
// register refreshed into its shadow, the mask applied) against a plain 32-bit accessor read of the
// same register and the mask. Both run over a simulated device's register space, plain host memory.
#include "goalReport.h"

#include "qxkdx3/tDI.gen.h"
#include "qxkdx3/tDO.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "source/qxkavp/kdx3/dio/tKDX3ImmedDigPrimitive.h"

#include <qx/bench/testbench.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <optional>

namespace {

constexpr std::uint32_t kStaticInput = 0x00;
constexpr std::uint32_t kMask = 0x00FF00FF;

// The DI and DO blocks' windows with their maps, and the port over them.
struct tBlocks {
    alignas(8) std::uint8_t di[0x80] = {};
    alignas(8) std::uint8_t dout[0x84] = {};
    std::uint64_t diRegion = qxbench::registerRegion(di, sizeof di, nullptr, "bench DI block");
    std::uint64_t doRegion = qxbench::registerRegion(dout, sizeof dout, nullptr, "bench DO block");
    nQXKDX3100::tDrevokKDX3BusAccessor diAccessor{di, sizeof di, 0x04, nullptr};
    nQXKDX3100::tDrevokKDX3BusAccessor doAccessor{dout, sizeof dout, 0x00, nullptr};
    nQXHLOG100::tStatus2 status;
    nQXKDX3100::tDI diMap{&diAccessor, &status};
    nQXKDX3100::tDO doMap{&doAccessor, &status};
    std::optional<nQXVEXOP100::tKDX3ImmedDigPrimitive> port;
    tBlocks() {
        const std::uint32_t levels = 0x12345678;
        std::memcpy(di + kStaticInput, &levels, sizeof levels);
        port.emplace(&diMap, &doMap, nQXVUX100::tGUID(), status);
    }
    ~tBlocks() {
        port.reset();
        qxbench::unregisterRegion(doRegion);
        qxbench::unregisterRegion(diRegion);
    }
};

void BM_PortReadLines(benchmark::State& state) {
    tBlocks blocks;
    nQXVEXOP100::iKDX3ImmedDigPrim* port = &*blocks.port;
    benchmark::DoNotOptimize(port);
    nQXHLOG100::tStatus2 status;
    std::uint32_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(port->readLines(kMask, &value, status));
        benchmark::DoNotOptimize(value);
    }
    if (status.isFatal() || blocks.status.isFatal() || value != (0x12345678u & kMask)) state.SkipWithError("status");
}
BENCHMARK(BM_PortReadLines);

void BM_AccessorRead32(benchmark::State& state) {
    tBlocks blocks;
    nQXKDX3100::iKDX3BusAccessor* accessor = &blocks.diAccessor;
    benchmark::DoNotOptimize(accessor);
    nQXHLOG100::tStatus2 status;
    std::uint32_t value = 0;
    for (auto _ : state) {
        value = accessor->read32(kStaticInput, &status) & kMask;
        benchmark::DoNotOptimize(value);
    }
    if (status.isFatal() || value != (0x12345678u & kMask)) state.SkipWithError("status");
}
BENCHMARK(BM_AccessorRead32);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv, {{"port readLines, lock included", "BM_PortReadLines", "BM_AccessorRead32", 2.0}});
}
