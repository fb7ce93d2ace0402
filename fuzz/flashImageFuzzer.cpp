// Calibration images on the SPI flash with dual-copy records: a well-formed image of the Quenta,
// Solvander or Tarvel layout (node tree, device-specific node, both copies of every two-copy record
// valid, the custom-user section where the layout has one) with the input's patches over it, taken
// in by the flash driver's initialisation with the family's caching strategy, then the input's
// transfers, loads and commits (a commit writes the older copy of each changed record). Whatever the
// image holds: no crash, no access outside the chip or its window, no allocation above the memory's
// size, and nothing left live once the memory is gone.
//
// Input: a layout byte (the family, mod 3; bit 7: the custom-user defaults written first), the patches
// (calibrationOperations.h), then the memory operations.
#include "calibrationOperations.h"
#include "fuzzBench.h"
#include "fuzzInput.h"

#include "support/catalogRecords.h"
#include "support/spiFlashBoard.h"

#include "source/qxkavp/kdx3/eeprom/tFWUpdatableFlashCachingStrategy.h"
#include "source/qxkavp/kdx3/eeprom/tQuentaFlashCachingStrategy.h"
#include "source/qxkavp/kdx3/eeprom/tSST25SeriesFlashEEPROM.h"
#include "source/qxkavr/kdx3/cal/nCustomUserInformation.h"

#include <qx/bench/testbench.h>
#include <qx/hw/familyCalibrationImages.h>

#include <cstddef>
#include <cstdint>

extern const std::size_t kPlainInputs = 1500;
extern const std::size_t kPlainInputBytes = 160;

namespace {

// Large enough for the family layouts' records (up to 0x1E000) and calibration area (0x20000 on).
constexpr std::uint32_t kFlashSize = 0x40000;

constexpr nQXVEXORLP100::tDeviceCaps withFlash(nQXVEXORLP100::tDeviceCaps row,
                                               const nQXVEXORLP100::tEEPROMCaps* flash) {
    row.eeprom = flash;
    return row;
}
const nQXVEXORLP100::tEEPROMCaps kQuentaFlash =
    qxtest::catalog::storageOfSize(qxtest::catalog::quentaRow(), kFlashSize);
const nQXVEXORLP100::tEEPROMCaps kTarvelFlash =
    qxtest::catalog::storageOfSize(qxtest::catalog::tarvelRow(), kFlashSize);
const nQXVEXORLP100::tDeviceCaps kQuentaRow = withFlash(qxtest::catalog::quentaRow(), &kQuentaFlash);
const nQXVEXORLP100::tDeviceCaps kSolvanderRow = withFlash(qxtest::catalog::solvanderRow(), &kQuentaFlash);
const nQXVEXORLP100::tDeviceCaps kTarvelRow = withFlash(qxtest::catalog::tarvelRow(), &kTarvelFlash);

struct tLayout {
    const nQXVEXORLP100::tDeviceCaps* row;
    qxhw::tCalibrationGeometry geometry;
    bool customUserSection;  // the firmware-updatable layout
};
constexpr tLayout kLayouts[] = {{&kQuentaRow, qxhw::kQuentaCalibrationGeometry, false},
                                {&kSolvanderRow, qxhw::kSolvanderCalibrationGeometry, true},
                                {&kTarvelRow, qxhw::kTarvelCalibrationGeometry, true}};

// The records the family image holds, by address and data length.
qxfuzz::tImageLandmarks landmarksOf(const qxhw::tFlashCalibrationImage& built, bool customUserSection) {
    qxfuzz::tImageLandmarks landmarks;
    landmarks.node = 0x40;
    const auto s0 = static_cast<std::uint32_t>(built.areaA.size());
    const auto information = static_cast<std::uint32_t>(built.information.size());
    landmarks.records = {{qxhw::kFlashSection0A, s0},
                         {qxhw::kFlashSection0B, s0},
                         {qxhw::kFlashSection1A, s0},
                         {qxhw::kFlashSection1B, s0},
                         {qxhw::kFlashSection2A, information},
                         {qxhw::kFlashSection2B, information},
                         {qxhw::kFlashSection3, static_cast<std::uint32_t>(built.table.size())}};
    // The default custom-user record: 14 bytes of entries.
    if (customUserSection) landmarks.records.push_back({qxhw::kFlashSection4A, 14});
    return landmarks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qxfuzz::loadModuleOnce();
    qxfuzz::startInput();
    const std::int64_t live = qxbench::liveAllocations();
    qxfuzz::tFuzzInput input(data, size);
    const std::uint8_t shape = input.u8();
    const tLayout& layout = kLayouts[(shape & 0x7F) % std::size(kLayouts)];
    qxhw::tFlashCalibrationImage built =
        qxhw::flashCalibrationImage(layout.geometry, kFlashSize, layout.customUserSection, qxhw::kDACWords);
    qxfuzz::applyPatches(built.image, landmarksOf(built, layout.customUserSection), input);
    {
        qxtest::tSpiFlashBoard board(kFlashSize);
        qxfuzz::require(board.helperCode == 0, "the configuration-port helper was not built");
        board.chip.bytes() = built.image.bytes();
        nQXVEXOP100::tQuentaFlashCachingStrategy quenta;
        nQXVEXOP100::tFWUpdatableFlashCachingStrategy updatable;
        nQXVEXOP100::iFlashCachingStrategy* strategy =
            layout.customUserSection ? static_cast<nQXVEXOP100::iFlashCachingStrategy*>(&updatable) : &quenta;
        qxbench::resetLargestAllocationRequest();
        {
            nQXHLOG100::tStatus2 status;
            nQXVEXOP100::tSST25SeriesFlashEEPROM memory(board.helper.get(), layout.row, 0, strategy, status);
            if ((shape & 0x80) != 0 && layout.customUserSection)
                nQXVEXOP100::nCustomUserInformation::writeDefaults(memory, layout.row, 0, status);
            memory.initialize(status);
            qxfuzz::runMemoryOperations(memory, input);
        }
        qxfuzz::require(qxbench::largestAllocationRequest() <= kFlashSize,
                        "an allocation of %zu bytes for a %u-byte memory", qxbench::largestAllocationRequest(),
                        kFlashSize);
    }
    qxfuzz::requireNoPlatformFailures();
    qxfuzz::requireLive(live);
    return 0;
}
