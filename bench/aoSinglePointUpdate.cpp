// Cost of one 16-channel update through the analog-output single-point primitive (the channel table,
// sixteen direct-data writes through the AO block's accessor, the pushed value read and checked)
// against what any update must do: make the register accesses the update makes through the raw
// memory calls on the same register file and read the pushed value; and, for reference, against the
// sixteen direct-data writes through the map's registers and the read of the pushed value.
#include "accessReplay.h"
#include "goalReport.h"

#include "support/fakeOutputFIFO.h"
#include "support/fakeOutputTimingController.h"

#include "qxkdx3/tAO.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_HWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/output/tOutputHardwareEventNotifier.h"

#include <qx/bench/testbench.h>
#include <qx/hw/statusPushEndpoint.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

constexpr std::uint64_t kKdx3Base = 0x20000;
constexpr std::uint64_t kAOBase = kKdx3Base + 0x400;
constexpr std::uint32_t kChannels = 16;

// A board with a started primitive over all sixteen channels, in the polling wait mode.
struct tBoard {
    qxbench::tRegisterFile bar{0x40000, "bench BAR 0"};
    nQXKDX3100::tDrevokKDX3BusAccessor endpointAccessor{at(kKdx3Base), 0x2838, 0x2200, nullptr};
    nQXKDX3100::tDrevokKDX3BusAccessor aoAccessor{at(kAOBase), 0xAC, 0x58, nullptr};
    qxhw::tStatusPushEndpoint endpoint{bar, kKdx3Base};
    nQXHLOG100::tStatus2 status;
    std::unique_ptr<nQXKDX3100::tKdxEndpointRegMap> endpointMap;
    std::unique_ptr<nQXKDX3100::tStatusPushMemoryManager> statusPush;
    nQXKDX3100::tKDX3PageList table;
    nQXKDX3100::tAO ao{&aoAccessor, nullptr};
    qxtest::tFakeOutputTimingController timing;
    qxtest::tFakeOutputFIFO fifo;
    nQXVEXOP100::tOutputHardwareEventNotifier notifier{&timing, nullptr};
    nQXVEXOP100::tKDX3AO_HWTSPControllerPrimitive* primitive = nullptr;

    void* at(std::uint64_t offset) { return static_cast<std::uint8_t*>(bar.base()) + offset; }

    tBoard() {
        endpointMap = std::make_unique<nQXKDX3100::tKdxEndpointRegMap>(&endpointAccessor, &status);
        statusPush.reset(new (status) nQXKDX3100::tStatusPushMemoryManager(true, endpointMap.get(), status));
        table.allocate(statusPush->getTotalBytes(), false, status, 0);
        statusPush->attach(&table, status);
        timing.fifo = &fifo;
        timing.notifier = &notifier;
        void* memory = _memNewUsingCRT(sizeof(nQXVEXOP100::tKDX3AO_HWTSPControllerPrimitive), 4, nullptr);
        primitive = ::new (memory)
            nQXVEXOP100::tKDX3AO_HWTSPControllerPrimitive(&timing, &ao.OutTimer, &ao, statusPush.get(), status);
        nQXVEXOR100::tOutputHWTSPControllerConfig config;
        config.updateWaitMode = 1;
        for (std::uint32_t channel = 0; channel < kChannels; ++channel) config.channelOrder.append(channel);
        primitive->setSettings(config, status);
        primitive->commit(status);
        primitive->start(status);
    }
    ~tBoard() {
        nQXHLOG100::tStatus2 down;
        primitive->stop(down);
        primitive->uncommit(down);
        delete primitive;
        statusPush.reset();
    }
};

std::array<std::int16_t, kChannels> values() {
    std::array<std::int16_t, kChannels> v{};
    for (std::uint32_t i = 0; i < kChannels; ++i) v[i] = static_cast<std::int16_t>(1000 * i - 8000);
    return v;
}

void BM_SinglePointUpdateOf16Channels(benchmark::State& state) {
    tBoard board;
    if (board.status.isFatal()) state.SkipWithError("the board did not come up");
    const auto v = values();
    // The caller's status, as the replay has none to make.
    nQXHLOG100::tStatus2 status;
    for (auto _ : state) benchmark::DoNotOptimize(board.primitive->write(1, 0, v.data(), nullptr, status));
    if (status.isFatal()) state.SkipWithError("the write failed");
}
BENCHMARK(BM_SinglePointUpdateOf16Channels);

// The sixteen direct-data writes and the pushed value's read, without the primitive.
void BM_Plain16DirectDataWrites(benchmark::State& state) {
    tBoard board;
    if (board.status.isFatal()) state.SkipWithError("the board did not come up");
    const auto v = values();
    const volatile std::uint32_t* pushed = board.primitive->getController()->dataWord;
    for (auto _ : state) {
        nQXHLOG100::tStatus2 status;
        for (std::uint32_t i = 0; i < kChannels; ++i)
            board.ao.AO_Direct_Data_t[i].writeRegister(static_cast<std::uint32_t>(std::int32_t{v[i]}), &status);
        benchmark::DoNotOptimize(*pushed);
    }
}
BENCHMARK(BM_Plain16DirectDataWrites);

// The update's register accesses replayed and the pushed value read, without the primitive.
void BM_SameAccessesAndPushedValue(benchmark::State& state) {
    tBoard board;
    if (board.status.isFatal()) state.SkipWithError("the board did not come up");
    const auto v = values();
    qxbenchreplay::tAccesses accesses[2];
    for (auto& taken : accesses) {
        nQXHLOG100::tStatus2 status;
        taken = qxbenchreplay::accessesOf([&] { board.primitive->write(1, 0, v.data(), nullptr, status); });
        if (status.isFatal()) state.SkipWithError("the write failed");
    }
    if (accesses[0].empty() || accesses[0] != accesses[1]) state.SkipWithError("the write's accesses vary");
    state.counters["accesses"] = static_cast<double>(accesses[0].size());
    const volatile std::uint32_t* pushed = board.primitive->getController()->dataWord;
    for (auto _ : state) {
        qxbenchreplay::replay(accesses[0]);
        benchmark::DoNotOptimize(*pushed);
    }
}
BENCHMARK(BM_SameAccessesAndPushedValue);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"16-channel single-point update", "BM_SinglePointUpdateOf16Channels", "BM_SameAccessesAndPushedValue", 1.3,
          "the update's register accesses replayed and the pushed value read"},
         {"16-channel single-point update against the map's writes", "BM_SinglePointUpdateOf16Channels",
          "BM_Plain16DirectDataWrites", 0,
          "sixteen direct-data register writes through the AO map and the pushed value read"}});
}
