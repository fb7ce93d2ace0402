// Building and finalising the scatter-gather chain of a 64 MiB ring of scattered pages (runs of 3, 1
// and 2 pages), as a single-point controller does on attaching its buffer; and loading the map.
#include "qxadub/protons/DREVOK/tDREVOKSGL.h"
#include "qxadub/protons/dma/tDMAConfiguration.h"
#include "qxadub/protons/dma/tDirectDMAMap.h"
#include "source/qxkavp/kdx3/input/hwtspControllerServices.h"

#include <qx/wep/wepPageList.h>

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using namespace nQXVEXOR100::nQXADUB000;
using nQXVEXOR100::nQXADUBS100::tStatus;

constexpr std::uint64_t kPages = 64ull * 1024 * 1024 / 4096;

struct tRing {
    tDMAConfiguration configuration;
    tPageList pages{kPages * 4096, 0, nQXWEP220_tPageList_createFromAllocation(kPages, 4)};
    tStatus status;
    tDirectDMAMap map{&configuration, status};
    tRing() {
        configuration.setAddressingMode(tDMAConfiguration::kAddressingFull);
        map.load(pages, 0, pages.size, kDMAFromDevice, status);
    }
    ~tRing() {
        map.unload();
        nQXWEP220_tPageList_destroy(pages.handle);
    }
};

void BM_BuildAndFinalizeChain(benchmark::State& state) {
    tRing ring;
    tDREVOKSGL chain;
    tStatus status;
    chain.initialize(&ring.configuration, static_cast<std::uint32_t>(state.range(0)), status);
    for (auto _ : state) {
        chain.reset();
        nQXHLOG100::tStatus2 loaded;
        nQXVEXOP100::loadScatterGatherList(chain, ring.map, loaded);
        if (loaded.getCode() != 0) state.SkipWithError("load");
    }
    state.counters["segments"] = static_cast<double>(ring.map.numSGLSegments());
    if (status.code != 0 || ring.status.code != 0) state.SkipWithError("set-up");
}
BENCHMARK(BM_BuildAndFinalizeChain)->Arg(512)->Arg(4096)->Unit(benchmark::kMicrosecond);

void BM_LoadDirectMap(benchmark::State& state) {
    tRing ring;
    for (auto _ : state) {
        ring.map.unload();
        ring.map.load(ring.pages, 0, ring.pages.size, kDMAFromDevice, ring.status);
    }
    if (ring.status.code != 0) state.SkipWithError("load");
}
BENCHMARK(BM_LoadDirectMap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
