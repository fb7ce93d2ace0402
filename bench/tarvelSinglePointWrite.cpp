// Cost of one 64-channel update through the Tarvel single-point output primitive (readiness from the
// FPGA's pushed word, channel 0's 0-write to the chip, 64 samples into the FPGA's sample FIFO through
// its accessor, the chip's pushed value checked) against what any such update must do: read the
// FPGA's pushed word, make the register accesses the update makes through the raw memory calls on the
// same register file, and read the chip's pushed value; and, for reference, against a plain loop of
// the 64 16-bit accessor writes. In all, the loop flips the FPGA's pushed bit in host memory as the
// FPGA does at each update, so that every write finds its previous update performed.
#include "accessReplay.h"
#include "goalReport.h"

#include "support/fakeOutputFIFO.h"
#include "support/fakeOutputTimingController.h"

#include "qxkavp/tRefCountingStatusPushMemManagerWrapper.h"
#include "qxkavrlp/vexory/tTarvel.gen.h"
#include "qxkdx3/tAO.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "source/qxkavp/kdx3/output/tOutputHardwareEventNotifier.h"
#include "source/qxkavp/tarvel/tTarvelAO_HWTSPControllerPrimitive.h"

#include <qx/bench/testbench.h>
#include <qx/hw/statusPushEndpoint.h>
#include <qx/hw/tarvelFpga.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

using qxhw::tTarvelFpga;

constexpr std::uint64_t kKdx3Base = 0x20000;
constexpr std::uint64_t kAOBase = kKdx3Base + 0x400;
constexpr std::uint32_t kChannels = 64;

// The chip's endpoint and AO block and the Tarvel FPGA in one BAR, each side with its status-push
// manager; a started primitive over all 64 channels.
struct tBoard {
    qxbench::tRegisterFile bar{0x40000, "bench BAR 0"};
    nQXKDX3100::tDrevokKDX3BusAccessor endpointAccessor{at(kKdx3Base), 0x2838, 0x2200, nullptr};
    nQXKDX3100::tDrevokKDX3BusAccessor aoAccessor{at(kAOBase), 0xAC, 0x58, nullptr};
    nQXKDX3100::tDrevokKDX3BusAccessor fpgaAccessor{at(tTarvelFpga::kWindowOffset), tTarvelFpga::kWindowSize,
                                                    tTarvelFpga::kLatchedFifoCount, nullptr};
    qxhw::tStatusPushEndpoint endpoint{bar, kKdx3Base};
    tTarvelFpga fpga{bar};
    nQXHLOG100::tStatus2 status;
    std::unique_ptr<nQXKDX3100::tKdxEndpointRegMap> endpointMap;
    std::unique_ptr<nQXKDX3100::tStatusPushMemoryManager> statusPush;
    nQXKDX3100::tKDX3PageList table;
    std::unique_ptr<nQXKDX3100::tKdxEndpointRegMap> fpgaEndpointMap;
    std::unique_ptr<nQXKDX3100::tStatusPushMemoryManager> fpgaStatusPush;
    nQXKDX3100::tKDX3PageList fpgaTable;
    std::unique_ptr<nQXVEXOP100::tRefCountingStatusPushMemManagerWrapper> wrapper;
    nQXKDX3100::tAO ao{&aoAccessor, nullptr};
    nQXVEXORLP100::tTarvel tarvel{&fpgaAccessor, nullptr};
    qxtest::tFakeOutputTimingController timing;
    qxtest::tFakeOutputFIFO fifo;
    nQXVEXOP100::tOutputHardwareEventNotifier notifier{&timing, nullptr};
    nQXVEXOP100::tTarvelAO_HWTSPControllerPrimitive* primitive = nullptr;

    void* at(std::uint64_t offset) { return static_cast<std::uint8_t*>(bar.base()) + offset; }

    tBoard() {
        endpointMap = std::make_unique<nQXKDX3100::tKdxEndpointRegMap>(&endpointAccessor, &status);
        statusPush.reset(new (status) nQXKDX3100::tStatusPushMemoryManager(true, endpointMap.get(), status));
        table.allocate(statusPush->getTotalBytes(), false, status, 0);
        statusPush->attach(&table, status);
        fpgaEndpointMap = std::make_unique<nQXKDX3100::tKdxEndpointRegMap>(&fpgaAccessor, &status);
        fpgaStatusPush.reset(new (status) nQXKDX3100::tStatusPushMemoryManager(true, fpgaEndpointMap.get(), status));
        fpgaTable.allocate(fpgaStatusPush->getTotalBytes(), false, status, 0);
        fpgaStatusPush->attach(&fpgaTable, status);
        wrapper.reset(new (status) nQXVEXOP100::tRefCountingStatusPushMemManagerWrapper(
            fpgaStatusPush.get(), fpgaEndpointMap.get(), status));
        timing.fifo = &fifo;
        timing.notifier = &notifier;
        void* memory = _memNewUsingCRT(sizeof(nQXVEXOP100::tTarvelAO_HWTSPControllerPrimitive), 4, nullptr);
        primitive = ::new (memory) nQXVEXOP100::tTarvelAO_HWTSPControllerPrimitive(
            &timing, &ao.OutTimer, &ao, statusPush.get(), &tarvel, wrapper.get(), status);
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
        wrapper.reset();
        fpgaStatusPush.reset();
        statusPush.reset();
    }
    // The FPGA's update: its pushed bit flips in host memory.
    void flip() {
        auto* word = const_cast<std::int32_t*>(primitive->getStatusPushHelper()->pushedWord);
        __atomic_store_n(word, __atomic_load_n(word, __ATOMIC_RELAXED) ^ 1, __ATOMIC_RELEASE);
    }
};

std::array<std::uint16_t, kChannels> values() {
    std::array<std::uint16_t, kChannels> v{};
    for (std::uint32_t i = 0; i < kChannels; ++i) v[i] = static_cast<std::uint16_t>(1000 * i);
    return v;
}

void BM_TarvelSinglePointWriteOf64Channels(benchmark::State& state) {
    tBoard board;
    if (board.status.isFatal()) state.SkipWithError("the board did not come up");
    const auto v = values();
    // The caller's status, as the replay has none to make.
    nQXHLOG100::tStatus2 status;
    for (auto _ : state) {
        benchmark::DoNotOptimize(board.primitive->write(1, 1000, v.data(), nullptr, status));
        board.flip();
        board.fpga.emptyFifo();
    }
    if (status.isFatal()) state.SkipWithError("the write failed");
}
BENCHMARK(BM_TarvelSinglePointWriteOf64Channels);

// The 64 16-bit writes to the sample FIFO port through the FPGA accessor, without the primitive.
void BM_Plain64AccessorWrites(benchmark::State& state) {
    tBoard board;
    if (board.status.isFatal()) state.SkipWithError("the board did not come up");
    const auto v = values();
    const std::uint32_t port = board.tarvel.DirectDataRegMap.baseOffset + tTarvelFpga::kFifoPort;
    for (auto _ : state) {
        nQXHLOG100::tStatus2 status;
        for (std::uint32_t i = 0; i < kChannels; ++i) board.fpgaAccessor.write16(port, v[i], &status);
        board.flip();
        board.fpga.emptyFifo();
    }
}
BENCHMARK(BM_Plain64AccessorWrites);

// The pushed words read and the update's register accesses replayed, without the primitive.
void BM_SameWordsAndAccesses(benchmark::State& state) {
    tBoard board;
    if (board.status.isFatal()) state.SkipWithError("the board did not come up");
    const auto v = values();
    qxbenchreplay::tAccesses accesses[2];
    for (auto& taken : accesses) {
        nQXHLOG100::tStatus2 status;
        taken = qxbenchreplay::accessesOf([&] { board.primitive->write(1, 1000, v.data(), nullptr, status); });
        if (status.isFatal()) state.SkipWithError("the write failed");
        board.flip();
        board.fpga.emptyFifo();
    }
    if (accesses[0].empty() || accesses[0] != accesses[1]) state.SkipWithError("the write's accesses vary");
    state.counters["accesses"] = static_cast<double>(accesses[0].size());
    const volatile std::int32_t* fpgaPushed = board.primitive->getStatusPushHelper()->pushedWord;
    const volatile std::uint32_t* chipPushed = board.primitive->getController()->dataWord;
    for (auto _ : state) {
        benchmark::DoNotOptimize(*fpgaPushed);
        qxbenchreplay::replay(accesses[0]);
        benchmark::DoNotOptimize(*chipPushed);
        board.flip();
        board.fpga.emptyFifo();
    }
}
BENCHMARK(BM_SameWordsAndAccesses);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"64-channel Tarvel single-point write", "BM_TarvelSinglePointWriteOf64Channels", "BM_SameWordsAndAccesses",
          1.3, "the FPGA's pushed word read, the write's register accesses replayed, the chip's pushed value read"},
         {"64-channel Tarvel single-point write against the bare writes", "BM_TarvelSinglePointWriteOf64Channels",
          "BM_Plain64AccessorWrites", 0, "64 16-bit accessor writes at the FPGA sample FIFO port"}});
}
