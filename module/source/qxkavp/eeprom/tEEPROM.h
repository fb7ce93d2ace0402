// The one object through which the rest of the system reads and writes a board's calibration memory.
// It joins a raw memory (bytes at absolute addresses, on the device or in its RAM image) and a
// content map (logical key to address and size): a typed access locates the item, checks the
// caller's size against the located one and moves the bytes through the memory, with the byte-order
// type the map reported at initialisation. Untyped and access-control operations pass straight on.
// Neither collaborator is owned; either may be null, and every operation needing it then reports
// -50004.
#pragma once

#include "source/qxkavp/eeprom/iEEPROMContentMap.h"

#include "qxquarl/status/tStatus2.h"
#include "qxtexhun/classIdentity.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class iBaseEEPROM;

class tEEPROM {
    QX_CLASS_IDENTITY(tEEPROM)

public:
    // The two calibration areas of the content maps; copyLayout copies the second over the first.
    static constexpr std::uint32_t kLayoutA = iEEPROMContentMap::kLayoutA;
    static constexpr std::uint32_t kLayoutB = iEEPROMContentMap::kLayoutB;

    // Stores both; never fails.
    tEEPROM(iEEPROMContentMap* contentMap, iBaseEEPROM* memory, nQXHLOG100::tStatus2& status);
    tEEPROM(const tEEPROM&) = delete;
    tEEPROM& operator=(const tEEPROM&) = delete;
    // Releases nothing: the calibration subsystem owns the map and the memory.
    virtual ~tEEPROM();

    // Through the platform allocator: null and -50352 when memory is short.
    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // Initialises the map (eight zero layout values) and takes its byte-order type. Marks the facade
    // initialised even when the map reported an error (the error stays in the status).
    virtual void initialize(nQXHLOG100::tStatus2& status);
    std::uint32_t isInitialized() const { return initialized_; }

    // ---- Access control (memory only) ----
    void open(nQXHLOG100::tStatus2& status);
    void enableWrites(nQXHLOG100::tStatus2& status);
    void close(nQXHLOG100::tStatus2& status);
    void load(nQXHLOG100::tStatus2& status);
    void commit(nQXHLOG100::tStatus2& status);

    // Bytes behind the memory's plain addresses; 0 without a memory.
    std::uint32_t getMemorySize() const;

    // ---- Untyped transfers (memory only) ----
    void readDirect(std::uint32_t address, std::uint8_t* buffer, std::uint32_t length, nQXHLOG100::tStatus2& status);
    void writeDirect(std::uint32_t address, const std::uint8_t* data, std::uint32_t length,
                     nQXHLOG100::tStatus2& status);
    void readCached(std::uint32_t address, std::uint8_t* buffer, std::uint32_t length, nQXHLOG100::tStatus2& status);
    void writeCached(std::uint32_t address, const std::uint8_t* data, std::uint32_t length,
                     nQXHLOG100::tStatus2& status);
    // count cached reads of step bytes each into a buffer of bufferLength bytes, address and buffer
    // advancing by step. Count 0 does nothing. Step 0 with a count, step * count above bufferLength
    // or a range past 32 bits of address is refused (-50150) before any read; the loop stops at its
    // first error.
    void readCachedStepped(std::uint32_t address, std::uint8_t* buffer, std::uint32_t bufferLength,
                           std::uint32_t step, std::uint32_t count, nQXHLOG100::tStatus2& status);

    // ---- Content-map queries (map only); results are 0 on failure ----
    std::uint32_t getSectionSize(std::uint32_t sectionKind, nQXHLOG100::tStatus2& status);
    std::uint32_t getSectionAddress(std::uint32_t sectionKind, nQXHLOG100::tStatus2& status);
    std::uint32_t getLayoutBase(std::uint32_t layout, nQXHLOG100::tStatus2& status);
    std::uint32_t getLayoutSize(std::uint32_t layout, nQXHLOG100::tStatus2& status);
    std::uint32_t getLayout(nQXHLOG100::tStatus2& status);
    void setLayout(std::uint32_t layout, nQXHLOG100::tStatus2& status);
    std::uint32_t getMapWord(nQXHLOG100::tStatus2& status);
    void readMapBlock(std::uint8_t* buffer, std::uint32_t length, nQXHLOG100::tStatus2& status);
    void putMapPair(std::uint32_t first, std::uint32_t second, nQXHLOG100::tStatus2& status);
    void getMapValue(std::uint32_t* out, nQXHLOG100::tStatus2& status);

    // ---- Typed operations (map and memory). The caller's size must equal the located size
    // (-50005 otherwise); nothing moves on any error. ----
    // Calibration items: range may be null (block items need none).
    void readCalibrationItem(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                             const nQXVEXORLP100::tInterval* range, std::uint32_t block, std::uint8_t* buffer,
                             std::uint32_t size, nQXHLOG100::tStatus2& status);
    void writeCalibrationItem(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                              const nQXVEXORLP100::tInterval* range, std::uint32_t block, const std::uint8_t* data,
                              std::uint32_t size, nQXHLOG100::tStatus2& status);
    void readCalibrationItemDirect(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                                   const nQXVEXORLP100::tInterval* range, std::uint32_t block, std::uint8_t* buffer,
                                   std::uint32_t size, nQXHLOG100::tStatus2& status);
    void writeCalibrationItemDirect(std::uint32_t itemType, std::uint32_t side, std::uint32_t index,
                                    const nQXVEXORLP100::tInterval* range, std::uint32_t block,
                                    const std::uint8_t* data, std::uint32_t size, nQXHLOG100::tStatus2& status);
    void readItem(std::uint32_t itemId, std::uint8_t* buffer, std::uint32_t size, nQXHLOG100::tStatus2& status);
    void writeItem(std::uint32_t itemId, const std::uint8_t* data, std::uint32_t size, nQXHLOG100::tStatus2& status);
    void readItemDirect(std::uint32_t itemId, std::uint8_t* buffer, std::uint32_t size, nQXHLOG100::tStatus2& status);
    void writeItemDirect(std::uint32_t itemId, const std::uint8_t* data, std::uint32_t size,
                         nQXHLOG100::tStatus2& status);
    void readTableItem(std::uint32_t kind, std::uint32_t index, std::uint8_t* buffer, std::uint32_t size,
                       nQXHLOG100::tStatus2& status);
    void writeTableItem(std::uint32_t kind, std::uint32_t index, const std::uint8_t* data, std::uint32_t size,
                        nQXHLOG100::tStatus2& status);
    void readTableItemDirect(std::uint32_t kind, std::uint32_t index, std::uint8_t* buffer, std::uint32_t size,
                             nQXHLOG100::tStatus2& status);
    void writeTableItemDirect(std::uint32_t kind, std::uint32_t index, const std::uint8_t* data, std::uint32_t size,
                              nQXHLOG100::tStatus2& status);

    // ---- Information items, moved in 2-byte units; the caller's length must not exceed the item
    // (-50005, nothing moved). An odd length or item size moves its last byte alone. ----
    void readInfoItem(std::uint32_t infoId, std::uint8_t* buffer, std::uint32_t length, nQXHLOG100::tStatus2& status);
    void readInfoItemDirect(std::uint32_t infoId, std::uint8_t* buffer, std::uint32_t length,
                            nQXHLOG100::tStatus2& status);
    // The caller's bytes, then zeros to the item's end (cached).
    void writeInfoItem(std::uint32_t infoId, const std::uint8_t* data, std::uint32_t length,
                       nQXHLOG100::tStatus2& status);
    // Marks the item invalid (0xFFFF, then zeros) and commits; then writes the caller's bytes, clears
    // what is left of the mark, and commits again.
    void writeInfoItemAndCommit(std::uint32_t infoId, const std::uint8_t* data, std::uint32_t length,
                                nQXHLOG100::tStatus2& status);

    // Copies layout B's area over layout A's (read direct, write cached, commit). A source longer than
    // the destination is refused (-50005, nothing written). The selected layout is restored and the
    // copy buffer freed on every path.
    void copyLayout(nQXHLOG100::tStatus2& status);

private:
    // The raw transfer a typed operation ends in.
    enum tTransfer : std::uint8_t { kReadCached, kWriteCached, kReadDirect, kWriteDirect };
    // Every typed operation: the key's item located, the sizes held equal, the bytes moved.
    template <typename tKey>
    void typedAccess(const tKey& key, tTransfer transfer, std::uint8_t* buffer, const std::uint8_t* data,
                     std::uint32_t size, nQXHLOG100::tStatus2& status);

    iEEPROMContentMap* contentMap_;
    iBaseEEPROM* memory_;
    std::uint32_t byteOrder_;
    std::uint32_t initialized_;
};

}  // namespace nQXVEXOP100
