// Fixture of the flash boards' content maps: a family's calibration image on the virtual flash,
// the flash memory initialised with the family's caching strategy, and the family's map over it.
#pragma once

#include "calibration/tContentMapCases.h"
#include "calibration/tFlashTest.h"

#include "source/qxkavp/kdx3/eeprom/tQuentaEEPROMContentMap.h"
#include "source/qxkavp/kdx3/eeprom/tTarvelEEPROMContentMap.h"

#include <qx/hw/familyCalibrationImages.h>

#include <functional>
#include <memory>

namespace qxtest {

// One flash family: its catalog row, its image, whether it takes the firmware-updatable strategy,
// and which map class it builds.
struct tFlashFamily {
    const char* name;
    const nQXVEXORLP100::tDeviceCaps* row;
    // A function rather than an image, so that the image is made when build() asks for it and not
    // while the constants below are initialised.
    std::function<qxhw::tFlashCalibrationImage()> image;
    // Independent of tarvelMap: Solvander takes the updatable strategy but the Quenta map.
    bool updatable;
    bool tarvelMap;
};

class tFlashContentMapTest : public tLeakCheckedTest {
protected:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tFlash = nQXVEXOP100::tSST25SeriesFlashEEPROM;

    // The map points to the flash memory and the memory to the board's helper, so they go in that
    // order, and before the base fixture's own tear-down.
    void TearDown() override {
        map_.reset();
        flash_.reset();
        board_.reset();
        tLeakCheckedTest::TearDown();
    }

    // The family's image on a fresh board, the memory initialised and the map built and set up.
    void build(const tFlashFamily& family, std::uint32_t simulated = 0) {
        // A test may build several families in turn; the old objects are released in the same
        // order as in TearDown.
        map_.reset();
        flash_.reset();
        board_.reset();
        image_ = std::make_unique<qxhw::tFlashCalibrationImage>(family.image());
        board_ = std::make_unique<tFlashBoard>(image_->image.size());
        // The chip must hold the image before initialize() below, which reads the sections through
        // the strategy.
        board_->chip.bytes() = image_->image.bytes();
        // The two strategies are different classes, so one branch is cast to the interface to give
        // the conditional a common type.
        nQXVEXOP100::iFlashCachingStrategy* strategy =
            family.updatable ? static_cast<nQXVEXOP100::iFlashCachingStrategy*>(&updatable_) : &quenta_;
        tStatus2 status;
        flash_.reset(new (status) tFlash(board_->helper.get(), family.row, simulated, strategy, status));
        // An ASSERT leaves only build(), not the test that called it; map_ is still null then.
        ASSERT_NE(flash_, nullptr);
        flash_->initialize(status);
        ASSERT_EQ(reportOf(status), kClean);
        if (family.tarvelMap) {
            map_.reset(new (status)
                           nQXVEXOP100::tTarvelEEPROMContentMap(flash_.get(), simulated, family.row, status));
        } else {
            map_.reset(new (status)
                           nQXVEXOP100::tQuentaEEPROMContentMap(flash_.get(), simulated, family.row, status));
        }
        map_->initialize(0, 0, 0, 0, 0, 0, 0, 0, status);
        ASSERT_EQ(reportOf(status), kClean);
    }

    // The bytes a located range holds in the memory's image.
    std::vector<std::uint8_t> located(std::uint32_t address, std::uint32_t size) {
        // Sized beforehand, because readCached writes straight into the buffer.
        std::vector<std::uint8_t> bytes(size);
        tStatus2 status;
        flash_->readCached(address, size, bytes.data(), status, 1);
        EXPECT_EQ(reportOf(status), kClean);
        return bytes;
    }
    static std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& bytes, std::uint32_t offset,
                                           std::uint32_t size) {
        // Nothing checks the range: offset + size must not exceed the size of bytes.
        return {bytes.begin() + offset, bytes.begin() + offset + size};
    }
    std::uint32_t dacWord(std::uint32_t channel, tStatus2& status) {
        std::uint32_t address = 0, size = 0;
        map_->locateCalibrationItem(tMap::kDACWordItem, 2, channel, &k10V, 0, &address, &size, status);
        // The error stays in the caller's status. 0xDEAD is only a filler, so a test should look
        // at the status before the value.
        if (status.isFatal()) return 0xDEAD;
        EXPECT_EQ(size, 4u);
        const auto bytes = located(address, size);
        // Low byte first: 78 56 34 12 gives 0x12345678. The top byte is widened to unsigned before
        // the shift, since 0x80 or more shifted by 24 does not fit an int.
        return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    }

    // The flash memory is handed a pointer to one of these two strategies. Declared before flash_,
    // they are also destroyed after it.
    nQXVEXOP100::tQuentaFlashCachingStrategy quenta_;
    nQXVEXOP100::tFWUpdatableFlashCachingStrategy updatable_;
    std::unique_ptr<qxhw::tFlashCalibrationImage> image_;
    std::unique_ptr<tFlashBoard> board_;
    std::unique_ptr<tFlash> flash_;
    // Held by the base class, so that one fixture serves both the Quenta and the Tarvel map.
    std::unique_ptr<nQXVEXOP100::tQepaEEPROMContentMap> map_;
};

inline const tFlashFamily kQuentaFamily{"Quenta", &catalog::quentaRow(),
                                        [] { return qxhw::quentaCalibrationImage(); }, false, false};
// Malvora differs from Quenta only in its row and image; strategy and map class are the same.
inline const tFlashFamily kMalvoraFamily{"Malvora", &catalog::malvoraRow(),
                                         [] { return qxhw::malvoraCalibrationImage(); }, false, false};
inline const tFlashFamily kSolvanderFamily{"Solvander", &catalog::solvanderRow(),
                                           [] { return qxhw::solvanderCalibrationImage(); }, true, false};
// The one family here that builds the Tarvel map.
inline const tFlashFamily kTarvelFamily{"Tarvel", &catalog::tarvelRow(),
                                        [] { return qxhw::tarvelCalibrationImage(); }, true, true};

}  // namespace qxtest
