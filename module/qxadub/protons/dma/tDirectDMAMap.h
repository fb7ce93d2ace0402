// A DMA map over the page list's own bus addresses. On a board that addresses only 32 bits, the
// parts of the range above 4 GB are bounced: described through bounce pages below 4 GB, with the
// bytes copied to them before a transfer to the device and back after one from the device.
#pragma once

#include "qxadub/protons/dma/tDMAMapCore.h"

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

class tDirectDMAMap final : public tDMAMapCore {
public:
    // A part of the loaded range that lives in the bounce pages.
    struct tBounceRange {
        std::uint64_t start;  // byte position within the loaded range
        std::uint64_t length;
        std::uint64_t bounceOffset;  // byte position within the bounce pages
    };

    tDirectDMAMap(tDMAConfiguration* configuration, nQXADUBS100::tStatus& status);
    ~tDirectDMAMap() override;

    void allocateSegments(std::uint64_t byteCount, nQXADUBS100::tStatus& status) override;
    // Frees the segment and bounce arrays and the bounce pages.
    void freeSegments() override;
    // -52005 when the range does not lie within the page list; a failed load leaves the map unloaded.
    void load(const tPageList& pages, std::uint64_t offset, std::uint64_t size, tDMADirection direction,
              nQXADUBS100::tStatus& status) override;
    void unload() override;
    // Direction to the device: copies the bounced parts into the bounce pages. Here, like the two
    // below, so that a map without bounced parts costs its caller (an interrupt drain) no call.
    void prepareForDMA() override {
        if (direction_ == kDMAToDevice && bounceCount_ != 0) copyAllToBounce();
    }
    // Direction from the device: copies back the bounced parts below bytes of the range.
    void completeDMA(std::uint64_t bytes) override {
        if (direction_ == kDMAFromDevice && bounceCount_ != 0) copyFromBounce(bytes);
    }
    // Either direction: copies the bounced parts below bytes of the range into the bounce pages, so
    // that what the processor wrote there reaches the memory the device sees.
    void writeThroughToDevice(std::uint64_t bytes) {
        if (bounceCount_ != 0) copyToBounce(bytes);
    }

    std::uint64_t numSGLSegments() const override { return count_; }
    void resetSGLIterator() override { iterator_ = 0; }
    bool moreSGLSegments() const override { return iterator_ < count_; }
    tDMASegment nextSGLSegment() override {
        if (iterator_ >= count_) return tDMASegment{0, 0};
        return segments_[iterator_++];
    }
    // The segments the iterator has still to hand out, in order, and how many; skipSGLSegments moves
    // the iterator past n of them (at most those left), as n calls of nextSGLSegment would. A chain
    // takes a whole link's worth of segments at once this way.
    const tDMASegment* remainingSGLSegments(std::uint64_t& count) const {
        count = iterator_ < count_ ? count_ - iterator_ : 0;
        return segments_ + iterator_;
    }
    void skipSGLSegments(std::uint64_t n) {
        if (iterator_ < count_) iterator_ += n < count_ - iterator_ ? n : count_ - iterator_;
    }

    std::uint64_t getSegmentCapacity() const { return capacity_; }
    std::uint64_t getBounceCount() const { return bounceCount_; }
    const tBounceRange* getBounceRanges() const { return bounceRanges_; }
    const tPageList& getBouncePages() const { return bouncePages_; }

private:
    struct tRun {
        std::uint64_t address;
        std::uint64_t length;
    };

    bool bounces() const;
    // The bus run at position of the list's buffer, cut at the buffer's end and at limit bytes.
    bool runAt(const tPageList& list, std::uint64_t position, std::uint64_t limit, tRun& run,
               nQXADUBS100::tStatus& status) const;
    void planBounces(nQXADUBS100::tStatus& status);
    void buildSegments(nQXADUBS100::tStatus& status);
    void addSegment(const tRun& run, nQXADUBS100::tStatus& status);
    void copyBounced(const tBounceRange& range, std::uint64_t length, bool toBounce);
    // Every bounced part into the bounce pages; those below bytes of the range into them or back out.
    void copyAllToBounce();
    void copyToBounce(std::uint64_t bytes);
    void copyFromBounce(std::uint64_t bytes);

    tDMASegment* segments_;
    std::uint64_t capacity_;
    std::uint64_t count_;
    std::uint64_t iterator_;
    tBounceRange* bounceRanges_;  // as many entries as segments_, when the map bounces
    std::uint64_t bounceCount_;
    tPageList bouncePages_;
    const tPageList* pages_;
    bool bounceCapable_;
};

}  // namespace nQXVEXOR100::nQXADUB000
