// One link of a bridge scatter-gather chain: a block of DMA memory that starts with a header, which
// describes the next link, and holds packed entries after it. The host-side object keeps the
// link's place in the chain and its fill.
//
// In DMA memory (little-endian): header {u32 next size, u32 flags, u64 next bus address}, then
// buffer entries {u32 byte count, u32 0, u64 bus address} and register writes
// {u32 value, u32 register offset | 0x80000000 | width bits}. The second word tells the kinds apart.
#pragma once

#include "qxadub/protons/dma/tDMAMapCore.h"
#include "qxadub/protons/dma/tDirectDMAMap.h"
#include "qxadub/protons/status/tStatus.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

class tDREVOKSGLChunkyLink {
public:
    static constexpr std::uint32_t kHeaderBytes = 16;
    static constexpr std::uint32_t kBufferEntryBytes = 16;
    static constexpr std::uint32_t kRegisterWriteBytes = 8;
    static constexpr std::uint32_t kEndOfChain = 0x80000000;
    static constexpr std::uint32_t kLoopMark = 0x40000000;
    static constexpr std::uint32_t kRegisterWrite = 0x80000000;

    // Link objects live on the kernel heap; null (and -52000) when there is none.
    static void* operator new(std::size_t size, nQXADUBS100::tStatus& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // segment: {bus address of the link's memory, capacity}. The link follows previous (if any).
    tDREVOKSGLChunkyLink(tDREVOKSGLChunkyLink* previous, const tDMASegment& segment, std::uint8_t* memory,
                         nQXADUBS100::tStatus& status);
    tDREVOKSGLChunkyLink(const tDREVOKSGLChunkyLink&) = delete;
    tDREVOKSGLChunkyLink& operator=(const tDREVOKSGLChunkyLink&) = delete;

    // Each returns the entry's byte offset from the start of the link; -52000 when it does not fit.
    std::uint32_t appendBuffer(std::uint64_t busAddress, std::uint32_t byteCount, nQXADUBS100::tStatus& status);
    // widthCode 1 (8-bit), 2 (16-bit), 4 (32-bit), 0 or 3; the caller checks it.
    std::uint32_t appendRegisterWrite(std::uint32_t registerOffset, std::uint32_t value, std::uint32_t widthCode,
                                      nQXADUBS100::tStatus& status);

    // A buffer entry, as appendBuffer writes it, for each segment the map hands out while the
    // entry fits this link and the segment is one entry's worth (1 byte to a 32-bit count). True
    // when the map ran out; otherwise the segment that ended the run, not appended, is in rest.
    bool appendSegmentsFrom(tDMAMapCore& map, tDMASegment& rest);
    // The same from a direct map, whose segments it reads where the map keeps them.
    bool appendSegmentsFrom(tDirectDMAMap& map, tDMASegment& rest);

    // A link with a next link neither ends the chain nor carries the loop mark; without one it ends it.
    void setNext(tDREVOKSGLChunkyLink* next);
    void setLoopMark();
    bool isLoopMarked() const;
    // The header in DMA memory, from the next link's place and fill; the flags stay.
    void writeHeader();
    // Back to a lone empty link: no neighbours, a zero header.
    void empty();

    // Offsets below count from the first entry.
    std::uint32_t entryBoundaryBelow(std::uint32_t offset) const;
    // Whole entries from sourceOffset on to the end of destination, at most limit bytes and what
    // the destination has room for. Returns the bytes copied.
    std::uint32_t copyEntriesTo(std::uint32_t sourceOffset, tDREVOKSGLChunkyLink& destination,
                                std::uint32_t limit) const;
    // Moves whole entries from the front of the following links, up to stop, until used reaches
    // targetUsed or a following link keeps entries.
    void fillFromFollowing(std::uint32_t targetUsed, const tDREVOKSGLChunkyLink* stop);
    // Moves whole entries from the end of the previous link to the front of this one, at most
    // targetUsed - used bytes.
    void pullFromPrevious(std::uint32_t targetUsed);

    std::uint32_t getUsed() const { return used_; }
    std::uint32_t getEntryBytes() const { return used_ - kHeaderBytes; }
    bool isEmpty() const { return used_ == kHeaderBytes; }
    std::uint32_t getFreeBytes() const {
        const std::uint64_t free = capacity_ > used_ ? capacity_ - used_ : 0;
        return free < UINT32_MAX ? static_cast<std::uint32_t>(free) : UINT32_MAX;
    }
    tDREVOKSGLChunkyLink* getPrevious() const { return previous_; }
    tDREVOKSGLChunkyLink* getNext() const { return next_; }
    std::uint64_t getBusAddress() const { return busAddress_; }

private:
    std::uint32_t entrySizeAt(std::uint32_t offset) const;
    // No register write among the entries that start at the 16-byte steps up to last.
    bool bufferEntriesUpTo(std::uint32_t last) const;
    std::uint32_t getFlags() const;
    void setFlags(std::uint32_t flags);
    void removeFront(std::uint32_t bytes);

    std::uint32_t used_;
    // False while no register write has come among the entries, so that the walks over them may take
    // every entry for a buffer entry without looking; once set it stays until the link is emptied.
    bool mayHoldRegisterWrites_;
    tDREVOKSGLChunkyLink* previous_;
    tDREVOKSGLChunkyLink* next_;
    std::uint64_t busAddress_;
    std::uint64_t capacity_;
    std::uint8_t* memory_;
};

}  // namespace nQXVEXOR100::nQXADUB000
