// Each family's calibration image through its calibration subsystem: the family's virtual board with
// its own image (the Zenk serial EEPROM, the others' SPI flash) and the input's patches over it, the
// family's subsystem built over the board's bus (memory, content map, facade, calibration PWM,
// sensor), the DAC calibration words read as the analog-output subsystems read them, then the input's
// facade operations with any item, index, layout and size. Whatever the image holds: no crash, no
// access outside the board, and nothing left live once the subsystem is deleted.
//
// Input: the family (u8 mod 5), the patches (calibrationOperations.h), then the facade operations.
#include "calibrationOperations.h"
#include "fuzzBench.h"
#include "fuzzInput.h"

#include "calibration/tCalSubsystemBoard.h"

#include "source/qxkavp/kdx3/ao/tKDX3AOSubsystem.h"

#include <qx/bench/testbench.h>
#include <qx/hw/familyCalibrationImages.h>

#include <cstddef>
#include <cstdint>
#include <memory>

extern const std::size_t kPlainInputs = 600;
extern const std::size_t kPlainInputBytes = 160;

namespace {

using qxtest::tCalFamily;

constexpr tCalFamily kFamilies[] = {tCalFamily::kQuenta, tCalFamily::kMalvora, tCalFamily::kZenk, tCalFamily::kTarvel,
                                    tCalFamily::kSolvander};

// The family's image as its board holds it, and where its structure lies.
struct tFamilyImage {
    qxhw::tCalibrationImage image{0};
    qxfuzz::tImageLandmarks landmarks;
};

tFamilyImage familyImage(tCalFamily family) {
    tFamilyImage made;
    if (family == tCalFamily::kZenk) {
        qxhw::tZenkCalibrationImage zenk = qxhw::zenkCalibrationImage();
        made.image = zenk.eeprom.image;
        made.landmarks.node = zenk.eeprom.nodeAddress;
        made.landmarks.regions.assign(std::begin(zenk.eeprom.regionAddress), std::end(zenk.eeprom.regionAddress));
        return made;
    }
    const qxhw::tFlashCalibrationImage flash = family == tCalFamily::kQuenta    ? qxhw::quentaCalibrationImage()
                                               : family == tCalFamily::kMalvora ? qxhw::malvoraCalibrationImage()
                                               : family == tCalFamily::kTarvel  ? qxhw::tarvelCalibrationImage()
                                                                                : qxhw::solvanderCalibrationImage();
    made.image = flash.image;
    made.landmarks.node = 0x40;
    const auto s0 = static_cast<std::uint32_t>(flash.areaA.size());
    const auto information = static_cast<std::uint32_t>(flash.information.size());
    made.landmarks.records = {{qxhw::kFlashSection0A, s0},
                              {qxhw::kFlashSection0B, s0},
                              {qxhw::kFlashSection1A, s0},
                              {qxhw::kFlashSection1B, s0},
                              {qxhw::kFlashSection2A, information},
                              {qxhw::kFlashSection2B, information},
                              {qxhw::kFlashSection3, static_cast<std::uint32_t>(flash.table.size())}};
    return made;
}

// Each family's image is built once: the patches go onto a copy.
const tFamilyImage& cachedImage(tCalFamily family) {
    static std::unique_ptr<tFamilyImage> images[std::size(kFamilies)];
    std::unique_ptr<tFamilyImage>& image = images[static_cast<std::size_t>(family)];
    if (!image) image = std::make_unique<tFamilyImage>(familyImage(family));
    return *image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qxfuzz::loadModuleOnce();
    qxfuzz::tFuzzInput input(data, size);
    const tCalFamily family = kFamilies[input.u8() % std::size(kFamilies)];
    qxhw::tCalibrationImage image = cachedImage(family).image;
    qxfuzz::startInput();
    const std::int64_t live = qxbench::liveAllocations();
    qxfuzz::applyPatches(image, cachedImage(family).landmarks, input);
    {
        qxtest::tCalSubsystemBoard board(family);
        qxfuzz::require(board.busCode() == 0, "the bus was not built: %d", board.busCode());
        if (board.flashChip() != nullptr) board.flashChip()->bytes() = image.bytes();
        if (board.eepromChip() != nullptr) board.eepromChip()->bytes() = image.bytes();
        nQXHLOG100::tStatus2 status;
        board.build(status);
        if (nQXVEXOP100::tEEPROM* facade = board.facade()) {
            for (std::uint32_t channel = 0; channel < 4; ++channel) {
                nQXHLOG100::tStatus2 read;
                nQXVEXOP100::tKDX3AOSubsystem::readCalibrationWord(facade, channel, read);
            }
            qxfuzz::runFacadeOperations(*facade, input);
        }
        board.destroy();
    }
    qxfuzz::requireNoPlatformFailures();
    qxfuzz::requireLive(live);
    return 0;
}
