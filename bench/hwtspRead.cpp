// Cost of handing out one ready record through the input single-point controller (the pushed-word
// check, the newest record's place, the copy, the transfer credit and the late check), against what
// any read must do: pass a wait gate as the read passes the controller's (the owner's changes are
// kept out of the read), read the pushed word, sync the ring up to the record for the processor, read
// the record's counter word, copy the samples and make the register accesses the read makes (the
// transfer credit) through the raw accessor on the same register file. The read waits without a
// time-out, so it reads no clock. The bench stands in for the chip between reads, in both: it writes
// the next record's counter word and the pushed counter.
#include "accessReplay.h"
#include "goalReport.h"

#include "qxadub/protons/DREVOK/tDREVOKBridgeWindow.h"
#include "qxadub/protons/dma/tDMAConfiguration.h"
#include "qxkdx3/tDrevokInputHWTSPController.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3InterruptManager.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tKDX3_DMAChannel.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "qxkdx3/tStreamCircuitRegMap.gen.h"
#include "qxkdx3/tWaitGate.h"

#include <qx/bench/testbench.h>
#include <qx/hw/bridgeDMAChannel.h>
#include <qx/hw/drevokBridge.h>
#include <qx/hw/inputStreamCircuit.h>
#include <qx/hw/statusPushEndpoint.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint64_t kKdx3Base = 0x20000;
constexpr std::uint64_t kCircuitBase = kKdx3Base + 0x4000;
constexpr std::uint32_t kGroup = 3;
constexpr std::uint32_t kSamples = 8;

// A board with a running controller: eight samples per record, a ring of eight 36-byte records.
struct tBoard {
    qxbench::tRegisterFile bar{0x40000, "bench BAR 0"};
    qxhw::tDrevokBridge bridge{bar};
    nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow window{bar.base(), 0x40000};
    nQXKDX3100::tDrevokKDX3BusAccessor endpointAccessor{at(kKdx3Base), 0x2838, 0x2200, nullptr};
    nQXKDX3100::tDrevokKDX3BusAccessor circuitAccessor{at(kCircuitBase), 0x1000, 0x800, nullptr};
    qxhw::tStatusPushEndpoint endpoint{bar, kKdx3Base};
    qxhw::tBridgeDMAChannel dmaChannel{bar, bridge, 0};
    qxhw::tInputStreamCircuit circuit{bar, kCircuitBase, dmaChannel, 256};
    nQXVEXOR100::nQXADUB000::tDMAConfiguration configuration;
    nQXHLOG100::tStatus2 status;
    std::unique_ptr<nQXKDX3100::tKDX3InterruptManager> manager;
    std::unique_ptr<nQXKDX3100::tKDX3_DMAChannel> channel;
    std::unique_ptr<nQXKDX3100::tKdxEndpointRegMap> endpointMap;
    std::unique_ptr<nQXKDX3100::tStreamCircuitRegMap> circuitMap;
    std::unique_ptr<nQXKDX3100::tStatusPushMemoryManager> statusPush;
    nQXKDX3100::tKDX3PageList table;
    nQXKDX3100::tKDX3PageList ring;
    std::unique_ptr<nQXKDX3100::tDrevokInputHWTSPController> controller;

    void* at(std::uint64_t offset) { return static_cast<std::uint8_t*>(bar.base()) + offset; }

    tBoard() {
        configuration.setAddressingMode(nQXVEXOR100::nQXADUB000::tDMAConfiguration::kAddressingFull);
        nQXVEXOR100::nQXADUBS100::tStatus allocation;
        manager.reset(new (allocation)
                          nQXKDX3100::tKDX3InterruptManager(&window, configuration, 8, 3, false, 8, status));
        channel = std::make_unique<nQXKDX3100::tKDX3_DMAChannel>(manager.get(), &window, 0);
        endpointMap = std::make_unique<nQXKDX3100::tKdxEndpointRegMap>(&endpointAccessor, &status);
        circuitMap = std::make_unique<nQXKDX3100::tStreamCircuitRegMap>(&circuitAccessor, &status);
        statusPush.reset(new (status) nQXKDX3100::tStatusPushMemoryManager(true, endpointMap.get(), status));
        table.allocate(statusPush->getTotalBytes(), false, status, 0);
        statusPush->attach(&table, status);
        circuit.setScan(kSamples, 1000000000, 0);
        controller = std::make_unique<nQXKDX3100::tDrevokInputHWTSPController>(statusPush.get(), kGroup, nullptr,
                                                                               channel.get(), circuitMap.get(), 512,
                                                                               64, nullptr, &configuration, status);
        controller->samplesPerRecord = kSamples;
        controller->recordDataBytes = 4 * kSamples;
        controller->attachStreamCircuit(status);
        ring.allocate(controller->ringBytes, false, status, 0);
        controller->attachBuffer(&ring, status);
        controller->configure(status);
        controller->start(status);
    }
    ~tBoard() {
        nQXHLOG100::tStatus2 down;
        controller->stop(down);
        controller->restoreStreamSettings(down);
        controller->resetDMA(down);
        controller->detachStreamCircuit(down);
        controller.reset();
        statusPush.reset();
    }

    // What the chip does for one sample: the next record's counter word, then the pushed counter.
    void nextSample() {
        auto& c = *controller;
        const std::uint32_t counter = (c.consumedCount - 1) & 0xFFFFFF;
        const std::uint32_t index = (c.readIndex + 1) % c.ringRecords;
        std::uint8_t* record = c.ring + index * (c.recordDataBytes + 4);
        std::memcpy(record + c.recordDataBytes, &counter, 4);
        *c.pushedWord = counter;
    }
};

void BM_ReadSamplesOfAReadyRecord(benchmark::State& state) {
    tBoard board;
    if (board.status.isFatal()) state.SkipWithError("the board did not come up");
    std::array<std::uint16_t, kSamples> samples{};
    // The caller's status, as the replay has none to make.
    nQXHLOG100::tStatus2 status;
    for (auto _ : state) {
        board.nextSample();
        benchmark::DoNotOptimize(board.controller->readSamples(samples.data(), 0xFFFFFFFF, status));
        benchmark::DoNotOptimize(samples);
    }
    if (status.isFatal()) state.SkipWithError("the read failed");
}
BENCHMARK(BM_ReadSamplesOfAReadyRecord);

// The gate, the reads, the ring's sync, the copy and the register accesses of one read, without the
// controller.
void BM_SameWordsCopyAndAccesses(benchmark::State& state) {
    tBoard board;
    std::array<std::uint16_t, kSamples> samples{};
    qxbenchreplay::tAccesses accesses[2];
    for (auto& taken : accesses) {
        board.nextSample();
        nQXHLOG100::tStatus2 status;
        taken = qxbenchreplay::accessesOf([&] { board.controller->readSamples(samples.data(), 0xFFFFFFFF, status); });
        if (status.isFatal()) state.SkipWithError("the read failed");
    }
    if (accesses[0].empty() || accesses[0] != accesses[1]) state.SkipWithError("the read's accesses vary");
    state.counters["accesses"] = static_cast<double>(accesses[0].size());
    auto& c = *board.controller;
    const std::uint32_t recordWords = c.recordDataBytes / 4 + 1;
    nQXKDX3100::tWaitGate gate;
    for (auto _ : state) {
        board.nextSample();
        const nQXKDX3100::tWaitGate::tPassage passage(gate);
        if (!passage.entered()) continue;
        const std::uint32_t pushed = *c.pushedWord;
        const std::uint32_t index = (c.readIndex + 1) % c.ringRecords;
        c.dmaMap.completeDMA(std::uint64_t{index + 1} * recordWords * 4);
        const auto* record = reinterpret_cast<const volatile std::uint32_t*>(c.ring) + index * recordWords;
        if ((record[kSamples] & 0xFFFFFF) == (pushed & 0xFFFFFF)) {
            for (std::uint32_t i = 0; i < kSamples; ++i) samples[i] = static_cast<std::uint16_t>(record[i]);
        }
        benchmark::DoNotOptimize(samples);
        qxbenchreplay::replay(accesses[0]);
    }
}
BENCHMARK(BM_SameWordsCopyAndAccesses);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"readSamples of a ready record", "BM_ReadSamplesOfAReadyRecord", "BM_SameWordsCopyAndAccesses", 1.3,
          "the wait gate passed, the pushed word read, the ring synced, the counter word read, the samples "
          "copied, the read's register accesses replayed"}});
}
