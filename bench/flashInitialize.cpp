// Cost of the SST25 flash driver's initialisation on a Quenta layout (four sections of 1204, 1204,
// 30 and 46 bytes, every copy valid), against the window accesses it has to make: every register
// access of the initialisation (the window reads of the node tree, of both copies of each dual-copy
// section and of the records loaded, the window retargets and the port's command changes), made
// again through the kernel layer's raw memory calls on the same virtual board. Only the
// initialisation is timed; the driver is built and destroyed outside.
#include "accessReplay.h"
#include "goalReport.h"

#include "support/catalogRecords.h"

#include "qxkdx3/configPort/tConfigPortHelper.h"
#include "source/qxkavp/kdx3/eeprom/tQuentaFlashCachingStrategy.h"
#include "source/qxkavp/kdx3/eeprom/tSST25SeriesFlashEEPROM.h"

#include <qx/hw/calibrationImage.h>
#include <qx/hw/configPortBlock.h>
#include <qx/hw/configPorts.h>
#include <qx/hw/drevokBridge.h>
#include <qx/hw/spiFlash.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kBarSize = 0x20000;
const nQXVEXORLP100::tDeviceCaps& kRow = qxtest::catalog::quentaRow();

std::vector<std::uint8_t> data(std::uint32_t size, std::uint8_t first) {
    std::vector<std::uint8_t> bytes(size);
    for (std::uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(first + 7 * i);
    return bytes;
}

struct tBoard {
    tBoard() : chip(kRow.eeprom->storageSize) {
        ports.attach(0, &chip);
        qxhw::tFlashLayout layout;
        layout.size = kRow.eeprom->storageSize;
        layout.keys = {{64, 0x10000}, {65, 0x12000}, {66, 0x14000}, {67, 0x16000},
                       {68, 0x18000}, {69, 0x19000}, {15, 0x1A000}};
        layout.records = {{0x10000, data(1204, 1), 4}, {0x12000, data(1204, 2), 5}, {0x14000, data(1204, 3), 9},
                          {0x16000, data(1204, 4), 8}, {0x18000, data(30, 5), 1},   {0x19000, data(30, 6), 2},
                          {0x1A000, data(46, 7), 1}};
        chip.bytes() = qxhw::buildFlashImage(layout).bytes();
        nQXHLOG100::tStatus2 status;
        helper.reset(new (status) nQXKDX3100::tConfigPortHelper(reinterpret_cast<std::uintptr_t>(bar.base()), &window,
                                                                0x5000, kBarSize, status));
        check(status, "configuration-port helper");
    }
    ~tBoard() {
        helper.reset();
        ports.detach(0);
    }

    static void check(const nQXHLOG100::tStatus2& status, const char* what) {
        if (status.getCode() == 0) return;
        std::fprintf(stderr, "%s: status %d\n", what, status.getCode());
        std::exit(1);
    }

    std::unique_ptr<nQXVEXOP100::tSST25SeriesFlashEEPROM> flash() {
        nQXHLOG100::tStatus2 status;
        std::unique_ptr<nQXVEXOP100::tSST25SeriesFlashEEPROM> memory(
            new (status) nQXVEXOP100::tSST25SeriesFlashEEPROM(helper.get(), &kRow, 0, &strategy, status));
        check(status, "flash driver");
        return memory;
    }

    qxbench::tRegisterFile bar{kBarSize, "bench BAR 0"};
    qxhw::tDrevokBridge bridge{bar};
    qxhw::tConfigPortBlock block{bar};
    qxhw::tConfigPorts ports{bar};
    nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow window{bar.base(), kBarSize};
    qxhw::tSpiFlash chip;
    std::unique_ptr<nQXKDX3100::tConfigPortHelper> helper;
    nQXVEXOP100::tQuentaFlashCachingStrategy strategy;
};

tBoard& board() {
    static tBoard instance;
    return instance;
}

double since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FlashInitialize(benchmark::State& state) {
    tBoard& b = board();
    for (auto _ : state) {
        auto memory = b.flash();
        nQXHLOG100::tStatus2 status;
        const auto start = std::chrono::steady_clock::now();
        memory->initialize(status);
        state.SetIterationTime(since(start));
        tBoard::check(status, "initialize");
        benchmark::DoNotOptimize(memory.get());
    }
}
BENCHMARK(BM_FlashInitialize)->UseManualTime();

void BM_SameWindowAccessesRaw(benchmark::State& state) {
    tBoard& b = board();
    qxbenchreplay::tAccesses accesses;
    {
        auto memory = b.flash();
        nQXHLOG100::tStatus2 status;
        accesses = qxbenchreplay::accessesOf([&] { memory->initialize(status); });
        tBoard::check(status, "initialize");
    }
    for (auto _ : state) {
        // The port as a fresh driver leaves it after its set-up.
        auto memory = b.flash();
        const auto start = std::chrono::steady_clock::now();
        qxbenchreplay::replay(accesses);
        state.SetIterationTime(since(start));
        benchmark::DoNotOptimize(memory.get());
    }
    state.counters["accesses"] = static_cast<double>(accesses.size());
}
BENCHMARK(BM_SameWindowAccessesRaw)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"initialize of the flash", "BM_FlashInitialize", "BM_SameWindowAccessesRaw", 1.3,
          "the initialisation's window accesses replayed through the raw memory calls"}});
}
