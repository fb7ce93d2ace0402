// A DAC calibration word read through the facade as the analog-output subsystems read it (the
// content map locates item type 10 of channel 3, the size is checked, the memory reads the RAM
// image), beside what that read cannot do without: the content map asked through its interface where
// the item lies, its size compared, and the facade's cached read of the four bytes there; and, for
// reference, the cached read alone. On a Zenk board's serial EEPROM loaded once.
#include "goalReport.h"

#include "support/catalogRecords.h"
#include "support/serialEEPROMBoard.h"

#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"
#include "source/qxkavp/kdx3/eeprom/tZenkEEPROMContentMap.h"

#include <qx/hw/calibrationImage.h>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

using nQXHLOG100::tStatus2;
constexpr std::uint32_t kSize = 2048;
constexpr std::uint32_t kDACWord3Address = 0x700;
const nQXVEXORLP100::tInterval kTenVolts{{-10, 0, 1}, {10, 0, 1}};

// Memory, map and facade over a parsed image whose node names channel 3's DAC word (key 51).
struct tRig {
    std::unique_ptr<qxtest::tSerialEEPROMBoard> board;
    nQXVEXOR100::tDeviceInfoBlock info;
    std::unique_ptr<nQXVEXOP100::tDrevokKDX3EEPROM> memory;
    std::unique_ptr<nQXVEXOP100::tZenkEEPROMContentMap> map;
    std::unique_ptr<nQXVEXOP100::tEEPROM> eeprom;
    bool ready = false;

    tRig() {
        qxhw::tSerialEEPROMLayout layout;
        layout.regionData[0].assign(200, 0x11);
        layout.regionData[1].assign(200, 0x22);
        layout.regionData[2].assign(30, 0x33);
        layout.extraKeys = {{48, 0x6F4}, {49, 0x6F8}, {50, 0x6FC}, {51, kDACWord3Address}};
        auto image = qxhw::buildSerialEEPROMImage(layout).image;
        image.putU32(kDACWord3Address, 0x00012345);
        board = std::make_unique<qxtest::tSerialEEPROMBoard>(image.bytes());
        info.caps = &qxtest::catalog::zenkRow();
        tStatus2 status;
        memory = std::make_unique<nQXVEXOP100::tDrevokKDX3EEPROM>(board->helper.get(), &qxtest::catalog::zenkRow(),
                                                                  &info, kSize, 0, status);
        memory->readHeader(status);
        map.reset(new (status)
                      nQXVEXOP100::tZenkEEPROMContentMap(memory.get(), &info, &qxtest::catalog::zenkRow(), status));
        eeprom.reset(new (status) nQXVEXOP100::tEEPROM(map.get(), memory.get(), status));
        eeprom->initialize(status);
        eeprom->open(status);
        eeprom->load(status);
        std::uint8_t word[4] = {};
        eeprom->readCalibrationItem(10, 2, 3, &kTenVolts, 0, word, sizeof word, status);
        ready = board->helperCode == 0 && status.isNotFatal() && word[0] == 0x45 && word[2] == 0x01;
    }
    ~tRig() {
        eeprom.reset();
        map.reset();
        memory.reset();
        board.reset();
    }
};

void BM_ReadCalibrationItemDACWord(benchmark::State& state) {
    tRig rig;
    if (!rig.ready) state.SkipWithError("the rig did not read channel 3's DAC word");
    std::uint8_t word[4];
    for (auto _ : state) {
        tStatus2 status;
        rig.eeprom->readCalibrationItem(10, 2, 3, &kTenVolts, 0, word, sizeof word, status);
        benchmark::DoNotOptimize(word);
        if (status.isFatal()) state.SkipWithError("the read failed");
    }
}
BENCHMARK(BM_ReadCalibrationItemDACWord);

void BM_ReadCachedLocatedBytes(benchmark::State& state) {
    tRig rig;
    if (!rig.ready) state.SkipWithError("the rig did not read channel 3's DAC word");
    std::uint8_t word[4];
    for (auto _ : state) {
        tStatus2 status;
        rig.eeprom->readCached(kDACWord3Address, word, sizeof word, status);
        benchmark::DoNotOptimize(word);
        if (status.isFatal()) state.SkipWithError("the read failed");
    }
}
BENCHMARK(BM_ReadCachedLocatedBytes);

void BM_LocateThenReadCached(benchmark::State& state) {
    tRig rig;
    if (!rig.ready) state.SkipWithError("the rig did not read channel 3's DAC word");
    nQXVEXOP100::iEEPROMContentMap* map = rig.map.get();
    benchmark::DoNotOptimize(map);
    std::uint8_t word[4];
    for (auto _ : state) {
        tStatus2 status;
        std::uint32_t address = 0;
        std::uint32_t size = 0;
        map->locateCalibrationItem(10, 2, 3, &kTenVolts, 0, &address, &size, status);
        if (size == sizeof word) rig.eeprom->readCached(address, word, size, status);
        benchmark::DoNotOptimize(word);
        if (status.isFatal() || size != sizeof word) state.SkipWithError("the read failed");
    }
}
BENCHMARK(BM_LocateThenReadCached);

}  // namespace

int main(int argc, char** argv) {
    return qxbenchgoal::runWithGoals(
        argc, argv,
        {{"calibration item read", "BM_ReadCalibrationItemDACWord", "BM_LocateThenReadCached", 1.3,
          "the content map's look-up of the item, then the cached read of its bytes"},
         {"calibration item read, against the cached read alone", "BM_ReadCalibrationItemDACWord",
          "BM_ReadCachedLocatedBytes", 0, "the cached read of the four located bytes"}});
}
