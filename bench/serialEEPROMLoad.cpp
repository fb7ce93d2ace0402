// Loading the Zenk boards' serial EEPROM into its RAM image (2048 byte reads through port 0's window
// of the virtual chip, each stored in the image), beside the same 2048 window reads made raw through
// the kernel layer on the same board, programmed for reading by the memory itself, each byte stored
// in an image of the same size.
#include "goalReport.h"

#include "support/catalogRecords.h"
#include "support/serialEEPROMBoard.h"

#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"

#include <qx/hw/calibrationImage.h>
#include <qx/wep/wepMemory.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using nQXHLOG100::tStatus2;
constexpr std::uint32_t kSize = 2048;

// A parsed image behind port 0 and the memory over it, open for reading.
struct tRig {
    std::unique_ptr<qxtest::tSerialEEPROMBoard> board;
    nQXVEXOR100::tDeviceInfoBlock info;
    std::unique_ptr<nQXVEXOP100::tDrevokKDX3EEPROM> memory;
    bool ready = false;

    tRig() {
        qxhw::tSerialEEPROMLayout layout;
        layout.regionData[0].assign(200, 0x11);
        layout.regionData[1].assign(300, 0x22);
        layout.regionData[2].assign(100, 0x33);
        board = std::make_unique<qxtest::tSerialEEPROMBoard>(qxhw::buildSerialEEPROMImage(layout).image.bytes());
        info.caps = &qxtest::catalog::zenkRow();
        tStatus2 status;
        memory = std::make_unique<nQXVEXOP100::tDrevokKDX3EEPROM>(board->helper.get(), &qxtest::catalog::zenkRow(),
                                                                  &info, kSize, 0, status);
        memory->readHeader(status);
        memory->open(status);
        ready = board->helperCode == 0 && status.isNotFatal() && board->ports.windowEnabled(0);
    }
    ~tRig() {
        memory.reset();
        board.reset();
    }
};

void BM_SerialEEPROMLoad(benchmark::State& state) {
    tRig rig;
    if (!rig.ready) state.SkipWithError("the memory did not open");
    for (auto _ : state) {
        tStatus2 status;
        rig.memory->load(status);
        if (status.isFatal()) state.SkipWithError("the load failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_SerialEEPROMLoad)->Unit(benchmark::kMicrosecond);

void BM_SameBytesThroughRawWindowReads(benchmark::State& state) {
    tRig rig;
    if (!rig.ready) state.SkipWithError("the memory did not open");
    auto* window = static_cast<const std::uint8_t*>(rig.board->at(qxtest::tSerialEEPROMBoard::kWindowOffset));
    std::vector<std::uint8_t> image(kSize);
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < kSize; ++i) image[i] = nQXWEP100_memoryRead8(window + i);
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}
BENCHMARK(BM_SameBytesThroughRawWindowReads)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"serial EEPROM load", "BM_SerialEEPROMLoad", "BM_SameBytesThroughRawWindowReads", 1.3,
          "2048 raw window reads, each byte stored in an image"}});
}
