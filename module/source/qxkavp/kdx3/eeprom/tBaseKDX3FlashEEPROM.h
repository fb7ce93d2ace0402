// The device-independent part of a flash calibration memory. The flash holds each section as a
// record {u16 length, data, u32 counter, u16 CRC} in one or two copies; a RAM image holds the
// current record of every section (length word, data, counter) at the section's image offset, and a
// set of dirty image addresses says what the flash does not hold yet. Committing a section writes
// its whole record into the copy that is not the newest valid one, with the counter advanced, so
// the copy that was read stays valid until the new one is complete.
//
// Addresses with bit 31 set name image bytes (direct transfers only; the cached transfers always
// address the image), others flash bytes. The driver supplies the device operations, the access
// states and the initial load; the caching strategy supplies the layout.
#pragma once

#include "source/qxkavp/kdx3/eeprom/iBaseEEPROM.h"
#include "source/qxkavp/kdx3/eeprom/tCachedSection.h"
#include "source/qxkavp/kdx3/eeprom/tDirtyAddressSet.h"

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tBaseKDX3FlashEEPROM : public iBaseEEPROM {
public:
    // Access states, kept by the driver.
    static constexpr std::uint32_t kReading = 0;
    static constexpr std::uint32_t kWriting = 1;
    static constexpr std::uint32_t kClosed = 2;
    static constexpr std::uint32_t kImageAddress = 0x80000000;
    // A copy address the device-specific node did not have: such a copy is never erased or programmed.
    static constexpr std::uint32_t kAbsentCopy = 0xFFFF;

    // Closed, with an empty section table and dirty set and no image.
    tBaseKDX3FlashEEPROM(std::uint32_t flashSize, std::uint32_t pageBits, std::uint32_t simulated,
                         nQXHLOG100::tStatus2& status);
    // Empties the dirty set and frees the section table; the driver frees the image.
    ~tBaseKDX3FlashEEPROM() override;

    void readDirect(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer, nQXHLOG100::tStatus2& status,
                    std::uint32_t byteOrder) override;
    void writeDirect(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                     nQXHLOG100::tStatus2& status, std::uint32_t byteOrder) override;
    void readCached(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer, nQXHLOG100::tStatus2& status,
                    std::uint32_t byteOrder) override;
    void writeCached(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                     nQXHLOG100::tStatus2& status, std::uint32_t byteOrder) override;
    // Brings every section's dirty bytes back to what its chosen copy holds.
    void load(nQXHLOG100::tStatus2& status) override;
    // Commits every section in table order, stopping at the first error.
    void commit(nQXHLOG100::tStatus2& status) override;
    // The flash size it was built with: the chip tells nothing of its own.
    std::uint32_t getMemorySize() const override { return flashSize_; }

    // The device operations. readByte works in every state; programByte (which verifies the byte)
    // and eraseSector (the page that holds the address) need the writing state.
    virtual std::uint8_t readByte(std::uint32_t address, nQXHLOG100::tStatus2& status) = 0;
    virtual void programByte(std::uint32_t address, std::uint8_t value, nQXHLOG100::tStatus2& status) = 0;
    virtual void eraseSector(std::uint32_t address, nQXHLOG100::tStatus2& status) = 0;

    // The record at a flash address, its length taken from its own length word: false when the word
    // is 0xFFFF (no record) or the record's CRC does not match; else its length and counter.
    bool readRecordHeader(std::uint32_t address, std::uint32_t& length, std::uint32_t& counter,
                          nQXHLOG100::tStatus2& status);

    std::uint32_t getState() const { return state_; }
    // A simulated memory works on a zero-filled image and never reaches the chip.
    bool isSimulated() const { return simulated_ != 0; }
    std::uint32_t getImageSize() const { return imageSize_; }
    const tCachedSectionTable& getSections() const { return sections_; }
    std::uint32_t getFlashSize() const { return flashSize_; }
    std::uint32_t getPageSize() const { return pageSize_; }
    // Dirty image addresses, and whether one is.
    std::size_t dirtyCount() const { return dirty_.size(); }
    bool isDirty(std::uint32_t imageOffset) const { return dirty_.contains(imageOffset); }

protected:
    // Whether the L + 4 data and counter bytes at X + 2 carry the CRC stored at X + L + 6.
    bool isRecordValid(std::uint32_t address, std::uint32_t length, nQXHLOG100::tStatus2& status);
    // The flash address of the copy to read: the newest valid one (-200152 when a dual-copy section
    // has none); a single copy always, with +200045 when it is invalid.
    std::uint32_t chooseReadCopy(const tCachedSection& section, nQXHLOG100::tStatus2& status);
    // The copy to write and its new counter: the copy not chosen for reading.
    void chooseWriteCopy(const tCachedSection& section, std::uint32_t& address, std::uint32_t& counter,
                         nQXHLOG100::tStatus2& status);
    void commitSection(const tCachedSection& section, nQXHLOG100::tStatus2& status);
    // True when none of the section's data bytes is dirty.
    bool isSectionClean(const tCachedSection& section) const;
    // Stores the byte and marks it dirty (-50352 when the set cannot grow).
    bool markDirty(std::uint32_t imageOffset, nQXHLOG100::tStatus2& status);

    // Frees the image (the driver's part); null afterwards.
    void freeImage();
    // A zero-filled image of the size; false with -50352 when it cannot be had.
    bool allocateImage(std::uint32_t size, nQXHLOG100::tStatus2& status);

    std::uint32_t simulated_;
    std::uint32_t state_;
    std::uint32_t imageSize_;
    tCachedSectionTable sections_;
    std::uint32_t flashSize_;
    std::uint32_t pageBits_;
    std::uint32_t pageSize_;
    std::uint32_t pageBaseMask_;
    std::uint32_t pageOffsetMask_;
    std::uint8_t* image_;
    tDirtyAddressSet dirty_;

private:
    // The copies of a section as the flash holds them.
    struct tCopies;
    void readCopies(const tCachedSection& section, tCopies& copies, nQXHLOG100::tStatus2& status);
    // Erases the pages that hold flash bytes first .. last, every byte of them outside that range
    // read before and programmed back after, so that what shares a page with the range survives.
    void rewritePagesAround(std::uint32_t first, std::uint32_t last, nQXHLOG100::tStatus2& status);
    void readImageThrough(std::uint32_t offset, std::uint32_t length, std::uint8_t* buffer,
                          nQXHLOG100::tStatus2& status);
    void writeImageThrough(std::uint32_t offset, std::uint32_t length, const std::uint8_t* data,
                           nQXHLOG100::tStatus2& status);
    void rewritePages(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                      nQXHLOG100::tStatus2& status);
    // The index of the section whose record holds the image offset, or the section count.
    std::size_t sectionHolding(std::uint32_t imageOffset) const;
};

}  // namespace nQXVEXOP100
