// Driver of the SST25-series SPI flash that holds the calibration data of the flash boards, on SPI
// port 0 of the bridge's configuration port. The bridge shows the flash through a one-page (4 KB)
// window: the window's target is a page base, and an access at offset k runs the SPI command the
// port's registers hold with flash address base + k. The port is reserved and the window mapped for
// the object's whole life; the registers are reprogrammed only when the command changes, the target
// only when the page does.
//
// Access states: built closed; open allows reads, enableWrites lifts the block protection, close
// after writing restores it. initialize reads the layout from the device-specific node, builds the
// section table through the caching strategy and loads every section's newest valid copy.
#pragma once

#include "source/qxkavp/kdx3/eeprom/iFlashCachingStrategy.h"
#include "source/qxkavp/kdx3/eeprom/tBaseKDX3FlashEEPROM.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXKDX3100 {
class iKDX3BusAccessor;
class tConfigPortHelper;
class tDrevokConfigPortSPI;
}  // namespace nQXKDX3100

namespace nQXVEXOP100 {

class tSST25SeriesFlashEEPROM : public tBaseKDX3FlashEEPROM {
public:
    static constexpr std::uint8_t kPort = 0;
    static constexpr std::uint32_t kPageBits = 12;
    static constexpr std::uint32_t kNoCommand = 255;
    // The busy wait: 450 milliseconds.
    static constexpr std::uint32_t kBusyTimeout = 450;
    // What keys 80, 81 and 84 hold until initialisation, and when the node lacks them.
    static constexpr std::uint32_t kMissingValue = 0xFFFF;

    // The flash size is the memory size of the catalog record's EEPROM record. Unless simulated,
    // reserves SPI port 0, maps its window and sets up the port's bus, read and write modes.
    tSST25SeriesFlashEEPROM(nQXKDX3100::tConfigPortHelper* configPort,
                            const nQXVEXORLP100::tDeviceCaps* catalogRecord, std::uint32_t simulated,
                            iFlashCachingStrategy* strategy, nQXHLOG100::tStatus2& status);
    // Closes an open memory, empties the section table, frees the image and gives port 0 back.
    ~tSST25SeriesFlashEEPROM() override;

    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    void initialize(nQXHLOG100::tStatus2& status);

    void open(nQXHLOG100::tStatus2& status) override;
    void enableWrites(nQXHLOG100::tStatus2& status) override;
    void close(nQXHLOG100::tStatus2& status) override;
    std::uint8_t readByte(std::uint32_t address, nQXHLOG100::tStatus2& status) override;
    void programByte(std::uint32_t address, std::uint8_t value, nQXHLOG100::tStatus2& status) override;
    void eraseSector(std::uint32_t address, nQXHLOG100::tStatus2& status) override;

    // The area that the content maps report as section kind 0 (keys 80 and 81): -50256 and 0 while
    // the key is missing.
    std::uint32_t getAreaAddress(nQXHLOG100::tStatus2& status) const;
    std::uint32_t getAreaSize(nQXHLOG100::tStatus2& status) const;
    std::uint32_t getKey84Value() const { return key84Value_; }
    // The layout the section table was built by (not owned).
    iFlashCachingStrategy* getCachingStrategy() const { return strategy_; }

private:
    void setUpSPIPort(nQXHLOG100::tStatus2& status);
    void setCommand(std::uint32_t command, nQXHLOG100::tStatus2& status);
    void selectWindow(std::uint32_t address, nQXHLOG100::tStatus2& status);
    void waitWhileBusy(nQXHLOG100::tStatus2& status);
    // A status-register write: 0x50, then 0x01 with the value.
    void writeStatusRegister(std::uint8_t value, nQXHLOG100::tStatus2& status);
    // False, with -50004, when there is no window to access.
    bool hasWindow(nQXHLOG100::tStatus2& status) const;
    // The records of every section into the image, from the copies chosen for reading.
    void loadSections(nQXHLOG100::tStatus2& status);

    const nQXVEXORLP100::tDeviceCaps* catalogRecord_;
    std::uint32_t currentCommand_;
    std::uint32_t currentPage_;
    nQXKDX3100::tConfigPortHelper* configPort_;
    nQXKDX3100::tDrevokConfigPortSPI* spiPort_;
    nQXKDX3100::iKDX3BusAccessor* window_;
    iFlashCachingStrategy* strategy_;
    std::uint32_t areaAddress_;
    std::uint32_t areaSize_;
    std::uint32_t key84Value_;
};

}  // namespace nQXVEXOP100
