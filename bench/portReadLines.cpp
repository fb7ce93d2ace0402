// Cost of a static read of the port's lines (its read lock taken and released, the static input
// register refreshed into its shadow, the mask applied) against what any such read must do: take and
// release a lock opened as the port opens its read lock, and read the register through the block's
// accessor with the mask; and, for reference, against the bare accessor read and the mask. All run
// over a simulated device's register space, plain host memory.
#include "goalReport.h"

#include "qxkdx3/tDI.gen.h"
#include "qxkdx3/tDO.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "source/qxkavp/kdx3/dio/tKDX3ImmedDigPrimitive.h"

#include <qx/bench/testbench.h>
#include <qx/dub/sync.h>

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

// The same read under a platform lock opened with the port's lock record, taken and released as the
// port takes its read lock.
void BM_LockedAccessorRead32(benchmark::State& state) {
    tBlocks blocks;
    nQXKDX3100::iKDX3BusAccessor* accessor = &blocks.diAccessor;
    benchmark::DoNotOptimize(accessor);
    std::int32_t code = 0;
    iSync* lock = syncOpen(iSync::tParam{1, iSync::kLock, 0, 0, 0}, &code);
    if (lock == nullptr) state.SkipWithError("no lock");
    nQXHLOG100::tStatus2 status;
    std::uint32_t value = 0;
    for (auto _ : state) {
        if (lock->lock(kSyncWaitForever, &code) == 0) continue;
        value = accessor->read32(kStaticInput, &status) & kMask;
        lock->unlock(&code);
        benchmark::DoNotOptimize(value);
    }
    syncClose(lock, nullptr);
    if (status.isFatal() || value != (0x12345678u & kMask)) state.SkipWithError("status");
}
BENCHMARK(BM_LockedAccessorRead32);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"port readLines", "BM_PortReadLines", "BM_LockedAccessorRead32", 1.3,
          "a platform lock taken and released around a 32-bit accessor read of the static input "
          "register and the mask"},
         {"port readLines against the bare read", "BM_PortReadLines", "BM_AccessorRead32", 0,
          "a 32-bit accessor read of the static input register and the mask"}});
}
