// Cost of the board FPGA maps against the raw accessor call they end in: a field store and flush of
// the Solvander acquisition block against one 32-bit write, and a direct write of the Quenta map
// through the configuration-port accessor against one 8-bit write of the port's window.
#include "goalReport.h"

#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "qxkavrlp/vexory/tQuentaFPGARegisterAccessor.h"
#include "qxkavrlp/vexory/tSolvanderKmioRegMap.gen.h"
#include "qxadub/protons/DREVOK/tDREVOKBridgeWindow.h"
#include "qxkdx3/configPort/tConfigPortHelper.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <qx/bench/testbench.h>
#include <qx/hw/configPortBlock.h>
#include <qx/hw/configPorts.h>
#include <qx/hw/quentaFpga.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

// The acquisition block in a simulated device's register space: plain host memory.
struct tAcquisitionBlock {
    alignas(8) std::uint8_t memory[0x100] = {};
    std::uint64_t region = qxbench::registerRegion(memory, sizeof memory, nullptr, "bench acquisition block");
    nQXKDX3100::tDrevokKDX3BusAccessor accessor{memory, sizeof memory, 0, nullptr};
    nQXVEXORLP100::tSolvanderKmioRegMap map{&accessor, nullptr};
    ~tAcquisitionBlock() { qxbench::unregisterRegion(region); }
};

void BM_KmioFieldStoreAndFlush(benchmark::State& state) {
    tAcquisitionBlock block;
    nQXHLOG100::tStatus2 status;
    std::uint32_t value = 0;
    for (auto _ : state) {
        value = (value + 1) & 0x3;  // a new gain each time, so the register is dirty
        block.map.AiChanConfigCtrl.setField(1, value, &status);
        block.map.AiChanConfigCtrl.flush(&status, false);
    }
    if (status.getCode() != 0) state.SkipWithError("status");
}
BENCHMARK(BM_KmioFieldStoreAndFlush);

void BM_KmioRawWrite32(benchmark::State& state) {
    tAcquisitionBlock block;
    nQXKDX3100::iKDX3BusAccessor* accessor = &block.accessor;
    benchmark::DoNotOptimize(accessor);
    std::uint32_t value = 0;
    for (auto _ : state) accessor->write32(0x04, ++value & 0x3, nullptr);
}
BENCHMARK(BM_KmioRawWrite32);

// The FPGA behind configuration port 1 of a virtual bridge, reached through the helper's window.
struct tQuentaBoard {
    static constexpr std::size_t kBar0 = 0x20000;
    qxbench::tRegisterFile bar0{kBar0, "bench bridge BAR 0"};
    qxhw::tConfigPortBlock block{bar0};
    qxhw::tConfigPorts ports{bar0};
    qxhw::tQuentaFpga fpga;
    nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow bridgeWindow{bar0.base(), kBar0};
    nQXKDX3100::tConfigPortHelper* helper = nullptr;
    std::unique_ptr<nQXVEXORLP100::tQuentaFPGARegisterAccessor> accessor;
    std::unique_ptr<nQXVEXORLP100::tQuenta> map;
    nQXHLOG100::tStatus2 status;

    tQuentaBoard() {
        ports.attach(1, &fpga);
        helper = new (status) nQXKDX3100::tConfigPortHelper(reinterpret_cast<std::uint64_t>(bar0.base()),
                                                            &bridgeWindow, 0x10000, 0x20000, status);
        accessor = std::make_unique<nQXVEXORLP100::tQuentaFPGARegisterAccessor>(helper, 0, &status);
        map = std::make_unique<nQXVEXORLP100::tQuenta>(accessor.get(), &status);
    }
    ~tQuentaBoard() {
        map.reset();
        accessor.reset();
        delete helper;
        ports.detach(1);
    }
};

void BM_QuentaDirectWrite(benchmark::State& state) {
    tQuentaBoard board;
    if (board.status.getCode() != 0 || board.accessor->window == nullptr) state.SkipWithError("no FPGA window");
    nQXHLOG100::tStatus2 status;
    std::uint8_t value = 0;
    for (auto _ : state) board.map->DcmCtrlStat.writeRegister(++value, &status);
}
BENCHMARK(BM_QuentaDirectWrite);

void BM_QuentaWindowWrite8(benchmark::State& state) {
    tQuentaBoard board;
    if (board.status.getCode() != 0 || board.accessor->window == nullptr) state.SkipWithError("no FPGA window");
    nQXKDX3100::iKDX3BusAccessor* window = board.accessor->window;
    benchmark::DoNotOptimize(window);
    std::uint8_t value = 0;
    for (auto _ : state) window->write8(0x1C, ++value, nullptr);
}
BENCHMARK(BM_QuentaWindowWrite8);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"acquisition-block field store and flush", "BM_KmioFieldStoreAndFlush", "BM_KmioRawWrite32", 1.3,
          "one 32-bit write through the accessor's interface"},
         {"FPGA register write through the configuration port", "BM_QuentaDirectWrite", "BM_QuentaWindowWrite8", 1.3,
          "one 8-bit write of the port's window through its accessor"}});
}
