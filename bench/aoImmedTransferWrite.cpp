// Cost of one software-timed update of two DACs through the analog-output immediate transfer's write
// (the container walk, each DAC's direct-data write through its map) against what any such update
// must do: the two direct-data writes through the AO block map's registers, on the same register file.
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
    for (auto _ : state) {
        nQXHLOG100::tStatus2 status;
        benchmark::DoNotOptimize(board.transfer.write(1, 0, kValues.data(), nullptr, status));
    }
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

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"2-DAC software-timed update", "BM_TransferWriteOf2DACs", "BM_Plain2DirectDataWrites", 1.3,
          "the two direct-data register writes through the AO map"}});
}
