// The scatter-gather chain that describes a DMA buffer to a bridge DMA channel: links carved at
// 512-byte steps out of DMA memory blocks, entries appended to the last link, the chain closed into
// a loop or ended, and its headers made visible to the device on commit.
#pragma once

#include "qxadub/protons/DREVOK/tDREVOKSGLChunkyLink.h"
#include "qxadub/protons/dma/tDMAMapCore.h"
#include "qxadub/protons/dma/tDirectDMAMap.h"
#include "qxadub/protons/status/tStatus.h"

#include <qx/dub/memory.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

class tDMAConfiguration;

class tDREVOKSGL {
public:
    // A block of DMA memory that links are carved from, at 512-byte steps.
    class tLinkMemory {
    public:
        tLinkMemory() : used_(0), busAddress_(0), size_(0), memory_(nullptr), next_(nullptr) {}
        virtual ~tLinkMemory() = default;
        tLinkMemory(const tLinkMemory&) = delete;
        tLinkMemory& operator=(const tLinkMemory&) = delete;

        // Blocks come from the abstraction layer's allocation operators.
        static void operator delete(void* memory) noexcept { _memDelete(memory); }

        // Hands out bytes; the next link starts at the following 512-byte boundary.
        virtual void consume(std::uint64_t bytes);
        // Makes what the links wrote visible to the device.
        virtual void commit() = 0;
        virtual void reset();

        std::uint64_t getFreeBytes() const { return size_ > used_ ? size_ - used_ : 0; }
        std::uint64_t getUsed() const { return used_; }
        std::uint64_t getBusAddress() const { return busAddress_; }
        std::uint8_t* getMemory() const { return memory_; }
        tLinkMemory* getNext() const { return next_; }
        void setNext(tLinkMemory* next) { next_ = next; }

    protected:
        std::uint64_t used_;
        std::uint64_t busAddress_;  // of the block's first contiguous bus segment
        std::uint64_t size_;        // of that segment
        std::uint8_t* memory_;      // kernel address of the block

    private:
        tLinkMemory* next_;  // the next older block
    };
    // The block used: DMA pages of the chain's configuration, described by a map of that type.
    template <typename tMap> class tDMALinkMemory;

    // Where an appended entry went: its link and its byte offset from the link's start.
    struct tEntryPosition {
        tDREVOKSGLChunkyLink* link;
        std::uint32_t offset;
    };
    struct tFirstLink {
        std::uint64_t busAddress;
        std::uint32_t usedBytes;
    };

    tDREVOKSGL();
    virtual ~tDREVOKSGL();
    tDREVOKSGL(const tDREVOKSGL&) = delete;
    tDREVOKSGL& operator=(const tDREVOKSGL&) = delete;

    // Starts over with one empty link of linkSize bytes (at least 16, and 32 to hold a buffer entry).
    void initialize(tDMAConfiguration* configuration, std::uint32_t linkSize, nQXADUBS100::tStatus& status);
    // A buffer entry; byteCount 0 gives -52005. startNewLink begins a new link unless the last one is empty.
    tEntryPosition appendBuffer(std::uint64_t busAddress, std::uint32_t byteCount, nQXADUBS100::tStatus& status,
                                bool startNewLink);
    // A register write of width code 1, 2, 4 (8, 16, 32 bits) or 0 and 3; offsets below 0x08000000.
    tEntryPosition appendRegisterWrite(std::uint32_t registerOffset, std::uint32_t value, std::uint32_t widthCode,
                                       nQXADUBS100::tStatus& status, bool startNewLink);
    // A buffer entry for every segment still to come from the map's iterator.
    void appendSegments(tDMAMapCore& map, nQXADUBS100::tStatus& status);
    // The same from a direct map, without a call per segment.
    void appendSegments(tDirectDMAMap& map, nQXADUBS100::tStatus& status);
    void finalizeLoop(nQXADUBS100::tStatus& status);
    // Balances the links and closes the chain into a loop back to the first link (loop marks a
    // loop of two links), then commits. A chain without any entry is refused with -52005.
    void finalize(bool loop, nQXADUBS100::tStatus& status);
    // Ends the chain at the last link and commits.
    void terminate();

    std::uint64_t getFirstLinkAddress() const;
    std::uint32_t getFirstLinkSize() const;
    tFirstLink getFirstLink() const;

    // Back to one empty first link on the oldest block's memory; other links and blocks are freed.
    void reset();
    void releaseAll();

protected:
    virtual tLinkMemory* allocateLinkMemory(nQXADUBS100::tStatus& status);

private:
    template <class tMap> void appendSegmentsOf(tMap& map, nQXADUBS100::tStatus& status);
    tDREVOKSGLChunkyLink* allocateLink(nQXADUBS100::tStatus& status);
    tDREVOKSGLChunkyLink* linkForEntry(bool startNewLink, nQXADUBS100::tStatus& status);
    // Frees link and every link after it up to the current link.
    void freeLinksFrom(tDREVOKSGLChunkyLink* link);
    bool hasEntries() const;
    // A link that compaction leaves as it is: full, and holding entries.
    bool isSettled(const tDREVOKSGLChunkyLink& link) const;
    std::uint32_t compactLinks();
    void rebalance();
    void commit();

    std::uint32_t linkSize_;
    tDREVOKSGLChunkyLink* first_;
    tDREVOKSGLChunkyLink* current_;  // the last link, where entries are appended
    tDMAConfiguration* configuration_;
    tLinkMemory* linkMemory_;  // the newest block
    // The links from the first to the current one, which are all the chain holds.
    std::uint32_t linkCount_;
    // At least the number of links before the current one that are not settled: entries go only
    // into the current link, so a link is counted as the next one takes its place, and the count is
    // made exact again by each commit. While it is 0 compaction has nothing to do before the
    // current link and need not walk there.
    std::uint32_t unsettledLinks_;
};

}  // namespace nQXVEXOR100::nQXADUB000
