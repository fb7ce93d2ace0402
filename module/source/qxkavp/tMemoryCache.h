// RAM image of a byte-addressed non-volatile memory with one dirty mark per byte. A write marks the
// bytes whose value changes; a commit hands each dirty byte to a commit strategy, in ascending order
// and one at a time, and then clears the marks. Ranges are inclusive: (begin, end) needs
// begin <= end < size. The image and the marks are allocated once, at construction.
#pragma once

#include "source/qxkavp/iMemoryCommitStrategy.h"

#include "qxadub/protons/containers/tVector.h"
#include "qxquarl/status/tStatusRef.h"
#include "qxyorrel/tBitVector.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tMemoryCache {
public:
    // Size 0: -50005; a failed allocation: -50352. Always safe to destroy.
    tMemoryCache(std::uint32_t size, std::uint8_t fill, nQXQuarl000::tStatusRef status);
    tMemoryCache(const tMemoryCache&) = delete;
    tMemoryCache& operator=(const tMemoryCache&) = delete;
    virtual ~tMemoryCache();

    // 0 when the handle holds an error.
    std::uint32_t size(nQXQuarl000::tStatusRef status) const;
    // Both true on failure (-50007).
    bool checkAddress(std::uint32_t address, nQXQuarl000::tStatusRef status) const;
    bool checkRange(std::uint32_t begin, std::uint32_t end, nQXQuarl000::tStatusRef status) const;

    void read(std::uint32_t begin, std::uint32_t end, std::uint8_t* destination,
              nQXQuarl000::tStatusRef status) const;
    // Stores and marks each byte that differs from the image; equal bytes keep their mark.
    void write(std::uint32_t begin, std::uint32_t end, const std::uint8_t* source, nQXQuarl000::tStatusRef status);
    // 0 on failure.
    std::uint8_t readByte(std::uint32_t address, nQXQuarl000::tStatusRef status) const;
    void setByte(std::uint32_t address, std::uint8_t value, nQXQuarl000::tStatusRef status);

    // Each dirty byte of the range, on its own; a failure leaves every mark set.
    void commitRange(iMemoryCommitStrategy& strategy, std::uint32_t begin, std::uint32_t end,
                     nQXQuarl000::tStatusRef status);
    void commitAll(iMemoryCommitStrategy& strategy, nQXQuarl000::tStatusRef status);
    // The whole image in one call, then every mark cleared.
    void commitAllAndClean(iMemoryCommitStrategy& strategy, nQXQuarl000::tStatusRef status);
    void clearDirtyRange(std::uint32_t begin, std::uint32_t end, nQXQuarl000::tStatusRef status);
    void clearAllDirty(nQXQuarl000::tStatusRef status);

    // False on a range failure.
    bool isRangeDirty(std::uint32_t begin, std::uint32_t end, nQXQuarl000::tStatusRef status) const;
    bool isDirty(nQXQuarl000::tStatusRef status) const;
    bool isRangeAllDirty(std::uint32_t begin, std::uint32_t end, nQXQuarl000::tStatusRef status) const;

private:
    std::uint32_t size_;
    nQXVEXOR100::nQXADUB000::tVector<std::uint8_t> image_;
    nQXYORREL_1_0::tBitVector dirty_;
};

}  // namespace nQXVEXOP100
