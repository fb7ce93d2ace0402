// Cost of one software-timed update of two DACs through the analog-output immediate transfer's write
// (the container walk, each DAC's direct-data write through its map) against what any such update
// must do: the register accesses the update makes, made through the raw memory calls on the same
// register file; and, for reference, against the two direct-data writes through the AO block map's
// registers.
#include "accessReplay.h"
#include "goalReport.h"

#include "qxkdx3/tAO.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "source/qxkavp/aoRefactor/tMultiAO_DACPrimitive.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_DACPrimitive.h"
#include "source/qxkavr/ao/tAOImmedTransferPrimitive.h"

#include <qx/bench/testbench.h>

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

constexpr std::uint64_t kAOBase = 0x20000 + 0x400;
constexpr std::uint32_t kDACs = 2;

// Two KDX3 DACs of an AO block in a register file, and the transfer over them with stride 2.
struct tBoard {
    qxbench::tRegisterFile bar{0x40000, "bench BAR 0"};
    nQXKDX3100::tDrevokKDX3BusAccessor aoAccessor{at(kAOBase), 0xAC, 0x58, nullptr};
    nQXHLOG100::tStatus2 status;
    nQXKDX3100::tAO ao{&aoAccessor, nullptr};
    nQXVEXOP100::tMultiAO_DACPrimitive dacs{kDACs, status};
    std::array<nQXVEXOP100::tKDX3AO_DACPrimitive*, kDACs> owned{};
    nQXVEXOR100::tAOImmedTransferPrimitive transfer;

    void* at(std::uint64_t offset) { return static_cast<std::uint8_t*>(bar.base()) + offset; }

    tBoard() {
        for (std::uint32_t i = 0; i < kDACs; ++i) {
            owned[i] = new (status) nQXVEXOP100::tKDX3AO_DACPrimitive(&ao, nullptr, i, 0, 0, status);
            dacs.setDAC(i, owned[i], status);
        }
        nQXVEXOR100::tAOImmedTransferConfig config;
        config.valueStride = 2;
        transfer.setSettings(config, status);
        transfer.setMultiDACPrimitive(&dacs, status);
    }
    ~tBoard() {
        for (auto* dac : owned) delete dac;
    }
};

constexpr std::array<std::int16_t, kDACs> kValues = {-1234, 4321};

void BM_TransferWriteOf2DACs(benchmark::State& state) {
    tBoard board;
    if (board.status.isFatal()) state.SkipWithError("the board did not come up");
    // The caller's status, as the replay has none to make.
    nQXHLOG100::tStatus2 status;
    for (auto _ : state) benchmark::DoNotOptimize(board.transfer.write(1, 0, kValues.data(), nullptr, status));
    if (status.isFatal()) state.SkipWithError("the write failed");
}
BENCHMARK(BM_TransferWriteOf2DACs);

// The two direct-data writes through the map, without the transfer.
void BM_Plain2DirectDataWrites(benchmark::State& state) {
    tBoard board;
    if (board.status.isFatal()) state.SkipWithError("the board did not come up");
    for (auto _ : state) {
        nQXHLOG100::tStatus2 status;
        for (std::uint32_t i = 0; i < kDACs; ++i)
            board.ao.AO_Direct_Data_t[i].writeRegister(static_cast<std::uint32_t>(std::int32_t{kValues[i]}), &status);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Plain2DirectDataWrites);

// The update's register accesses replayed, without the transfer.
void BM_SameAccessesReplayed(benchmark::State& state) {
    tBoard board;
    if (board.status.isFatal()) state.SkipWithError("the board did not come up");
    qxbenchreplay::tAccesses accesses[2];
    for (auto& taken : accesses) {
        nQXHLOG100::tStatus2 status;
        taken = qxbenchreplay::accessesOf([&] { board.transfer.write(1, 0, kValues.data(), nullptr, status); });
        if (status.isFatal()) state.SkipWithError("the write failed");
    }
    if (accesses[0].empty() || accesses[0] != accesses[1]) state.SkipWithError("the write's accesses vary");
    state.counters["accesses"] = static_cast<double>(accesses[0].size());
    for (auto _ : state) {
        qxbenchreplay::replay(accesses[0]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SameAccessesReplayed);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"2-DAC software-timed update", "BM_TransferWriteOf2DACs", "BM_SameAccessesReplayed", 1.3,
          "the update's register accesses (the two direct-data writes) replayed"},
         {"2-DAC software-timed update against the map's writes", "BM_TransferWriteOf2DACs",
          "BM_Plain2DirectDataWrites", 0, "the two direct-data register writes through the AO map"}});
}
