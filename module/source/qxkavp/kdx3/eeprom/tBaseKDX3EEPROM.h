// The device-independent part of a KDX3 serial EEPROM: the whole memory in a RAM image with dirty
// marks, the byte-order handling of the transfers, the header parse through the node tree and the
// three checksummed regions (found under keys 64, 66 and 68, lying in the order region 1, 0, 2).
// The device part supplies the transfers to the chip and the access states.
#pragma once

#include "source/qxkavp/kdx3/eeprom/iBaseKDX3EEPROM.h"
#include "source/qxkavp/kdx3/tDeviceInfoBlock.h"
#include "source/qxkavp/tMemoryCache.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tBaseKDX3EEPROM : public virtual iBaseKDX3EEPROM {
public:
    // Access states.
    static constexpr std::uint32_t kReading = 0;
    static constexpr std::uint32_t kWriting = 1;
    static constexpr std::uint32_t kClosed = 2;
    static constexpr std::uint32_t kRegionCount = 3;

    // A size of 0xFFFFFFFF is refused (-50150) and gets no image.
    tBaseKDX3EEPROM(const nQXVEXORLP100::tDeviceCaps* catalogRecord, const nQXVEXOR100::tDeviceInfoBlock* deviceInfo,
                    std::uint32_t size, std::uint8_t fill, nQXHLOG100::tStatus2& status, bool cachedMode);
    // Deletes the device-specific node; the memory's own state is its device part's business.
    ~tBaseKDX3EEPROM() override;

    // Transfers of the RAM image, allowed in every state; a length of 0 is an empty range (-50007).
    void readCached(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer, nQXHLOG100::tStatus2& status,
                    std::uint32_t byteOrder) override;
    void writeCached(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                     nQXHLOG100::tStatus2& status, std::uint32_t byteOrder) override;

    // The size it was built with, which its image holds whole.
    std::uint32_t getMemorySize() const override { return size_; }

    // Finds the device-specific node (at 4 on bus kind 4, else through the node tree) and, with the
    // calibration record, the three regions. Leaves the memory closed (outside cached mode).
    void readHeader(nQXHLOG100::tStatus2& status) override;

    std::uint32_t getRegion0Start(nQXHLOG100::tStatus2& status) override;
    std::uint32_t getRegion1Start(nQXHLOG100::tStatus2& status) override;
    std::uint32_t getRegion2Start(nQXHLOG100::tStatus2& status) override;
    std::uint32_t getRegion0Length(nQXHLOG100::tStatus2& status) override;
    std::uint32_t getRegion1Length(nQXHLOG100::tStatus2& status) override;
    std::uint32_t getRegion2Length(nQXHLOG100::tStatus2& status) override;
    tKDX3EEPROMDeviceSpecificNode* getDeviceSpecificNode(nQXHLOG100::tStatus2& status) override;

    // The access state, and whether stored checksums have been verified (direct transfers then keep
    // the checksums of the regions they touch).
    std::uint32_t getState() const { return state_; }
    bool checksumsVerified() const { return checksumsVerified_ != 0; }

protected:
    // The cache in cached mode, else the device; readU32 and readU16 in host order, 0 on failure.
    void readValue(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer, nQXHLOG100::tStatus2& status,
                   std::uint32_t byteOrder);
    std::uint32_t readU32(std::uint32_t address, nQXHLOG100::tStatus2& status);
    std::uint16_t readU16(std::uint32_t address, nQXHLOG100::tStatus2& status);

    // Region r (0, 1, 2) in the RAM image.
    std::uint32_t regionChecksumAddress(std::uint32_t region, nQXHLOG100::tStatus2& status);
    std::uint16_t computeRegionChecksum(std::uint32_t region, nQXHLOG100::tStatus2& status);
    void verifyRegionChecksum(std::uint32_t region, nQXHLOG100::tStatus2& status);
    // After a direct read: verifies the regions the bytes [address, address + length) touch.
    void verifyTouchedRegions(std::uint32_t address, std::uint32_t length, nQXHLOG100::tStatus2& status);
    // The regions a direct transfer of [address, address + length) touches, in the order their
    // checksums are visited; nothing until the checksums were verified.
    std::uint32_t touchedRegions(std::uint32_t address, std::uint32_t length,
                                 std::uint32_t (&regions)[kRegionCount]) const;

    // Types 1 and 2 leave the bytes as they are; any other reverses the whole buffer.
    static void reverseBytes(std::uint8_t* buffer, std::uint32_t length, std::uint32_t byteOrder);
    // Into the image, reversed per type, without changing the caller's data.
    void writeIntoCache(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                        std::uint32_t byteOrder, nQXHLOG100::tStatus2& status);

    bool isSimulated() const { return deviceInfo_ != nullptr && deviceInfo_->simulated != 0; }
    bool hasCalibrationRecord() const { return catalogRecord_ != nullptr && catalogRecord_->calibration != nullptr; }
    // The region checksums are kept: regions found by the parse (with the calibration record), real
    // device, region 1 not erased. Before a parse there are no regions and no checksum work.
    bool checksumsInUse() const;

    const nQXVEXORLP100::tDeviceCaps* catalogRecord_;
    const nQXVEXOR100::tDeviceInfoBlock* deviceInfo_;
    std::uint32_t size_;
    tMemoryCache cache_;
    std::uint32_t regionArea_;
    std::uint32_t regionStart_[kRegionCount];
    std::uint32_t regionLength_[kRegionCount];
    std::uint32_t checksumsVerified_;
    bool regionsFound_;
    std::uint32_t state_;
    bool cachedMode_;
    tKDX3EEPROMDeviceSpecificNode* deviceSpecificNode_;

private:
    // readU32's and readU16's one body: the word's bytes through readValue, in host order.
    template <typename tWord> tWord readWord(std::uint32_t address, nQXHLOG100::tStatus2& status);
};

}  // namespace nQXVEXOP100
