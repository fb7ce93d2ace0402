#include "qxadub/protons/DREVOK/tDREVOKSGLChunkyLink.h"

#include "qxadub/quarks/memory.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/wep/wepRuntime.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXVEXOR100::nQXADUB000 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxadub/protons/DREVOK/tDREVOKSGLChunkyLink");
constexpr std::uint32_t kFlagsAt = 4;
constexpr std::uint32_t kKindAt = 4;  // within an entry

void store32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void store64(std::uint8_t* at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A buffer entry for each segment next(segment) yields, until it yields none (true) or a segment is
// empty, more than a 32-bit count or does not fit (false, that segment in rest, not appended). The
// memory, the capacity and the fill stay in registers: the entries' stores and the source's calls
// could touch the link, for all the compiler knows.
template <class tNext>
bool appendEach(std::uint8_t* const memory, const std::uint64_t capacity, std::uint32_t& fill, tDMASegment& rest,
                tNext next) {
    constexpr std::uint32_t kEntryBytes = tDREVOKSGLChunkyLink::kBufferEntryBytes;
    std::uint32_t used = fill;
    bool ranOut = true;
    tDMASegment segment{};
    while (next(segment)) {
        if (segment.size == 0 || segment.size > UINT32_MAX || capacity < std::uint64_t{used} + kEntryBytes) {
            rest = segment;
            ranOut = false;
            break;
        }
        store32(memory + used, static_cast<std::uint32_t>(segment.size));
        store32(memory + used + kKindAt, 0);
        store64(memory + used + 8, segment.address);
        used += kEntryBytes;
    }
    fill = used;
    return ranOut;
}

// One load of the little-endian word: the walks over a link's entries read one per entry.
std::uint32_t load32(const std::uint8_t* at) {
    std::uint32_t value = 0;
    std::memcpy(&value, at, sizeof value);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
    return value;
}

std::uint32_t widthBits(std::uint32_t widthCode) {
    switch (widthCode) {
    case 1: return 0;
    case 2: return 0x08000000;
    case 4: return 0x10000000;
    default: return 0x18000000;
    }
}

// An 8-bit value fills all four bytes, a 16-bit value both halves.
std::uint32_t replicated(std::uint32_t value, std::uint32_t widthCode) {
    if (widthCode == 1) return (value & 0xFF) * 0x01010101u;
    if (widthCode == 2) return (value & 0xFFFF) * 0x00010001u;
    return value;
}

}  // namespace

void* tDREVOKSGLChunkyLink::operator new(std::size_t size, nQXADUBS100::tStatus& status) noexcept {
    return allocateKernelMemory(size, status);
}

void tDREVOKSGLChunkyLink::operator delete(void* memory) noexcept { freeKernelMemory(memory); }

tDREVOKSGLChunkyLink::tDREVOKSGLChunkyLink(tDREVOKSGLChunkyLink* previous, const tDMASegment& segment,
                                           std::uint8_t* memory, nQXADUBS100::tStatus& status)
    : used_(0), mayHoldRegisterWrites_(false), previous_(previous), next_(nullptr), busAddress_(segment.address),
      capacity_(segment.size), memory_(memory) {
    if (status.isFatal()) return;
    if (previous != nullptr) previous->setNext(this);
    used_ = kHeaderBytes;
    setFlags(0);
}

std::uint32_t tDREVOKSGLChunkyLink::appendBuffer(std::uint64_t busAddress, std::uint32_t byteCount,
                                                 nQXADUBS100::tStatus& status) {
    if (getFreeBytes() < kBufferEntryBytes) {
        kSource.report(status, nStatusCode::kALResourceFailure, 89);
        return 0;
    }
    const std::uint32_t at = used_;
    store32(memory_ + at, byteCount);
    store32(memory_ + at + kKindAt, 0);
    store64(memory_ + at + 8, busAddress);
    used_ += kBufferEntryBytes;
    return at;
}

bool tDREVOKSGLChunkyLink::appendSegmentsFrom(tDMAMapCore& map, tDMASegment& rest) {
    return appendEach(memory_, capacity_, used_, rest, [&map](tDMASegment& segment) {
        if (!map.moreSGLSegments()) return false;
        segment = map.nextSGLSegment();
        return true;
    });
}

bool tDREVOKSGLChunkyLink::appendSegmentsFrom(tDirectDMAMap& map, tDMASegment& rest) {
    // The map's iterator moves past what was taken at the end, the segment that ended the run
    // included, as one nextSGLSegment call per segment would have.
    std::uint64_t count = 0;
    const tDMASegment* const segments = map.remainingSGLSegments(count);
    std::uint64_t taken = 0;
    const bool ranOut = appendEach(memory_, capacity_, used_, rest, [&](tDMASegment& segment) {
        if (taken >= count) return false;
        segment = segments[taken++];
        return true;
    });
    map.skipSGLSegments(taken);
    return ranOut;
}

std::uint32_t tDREVOKSGLChunkyLink::appendRegisterWrite(std::uint32_t registerOffset, std::uint32_t value,
                                                        std::uint32_t widthCode, nQXADUBS100::tStatus& status) {
    if (getFreeBytes() < kRegisterWriteBytes) {
        kSource.report(status, nStatusCode::kALResourceFailure, 119);
        return 0;
    }
    const std::uint32_t at = used_;
    mayHoldRegisterWrites_ = true;
    store32(memory_ + at, replicated(value, widthCode));
    store32(memory_ + at + kKindAt, registerOffset | kRegisterWrite | widthBits(widthCode));
    used_ += kRegisterWriteBytes;
    return at;
}

std::uint32_t tDREVOKSGLChunkyLink::getFlags() const { return load32(memory_ + kFlagsAt); }
void tDREVOKSGLChunkyLink::setFlags(std::uint32_t flags) { store32(memory_ + kFlagsAt, flags); }

void tDREVOKSGLChunkyLink::setNext(tDREVOKSGLChunkyLink* next) {
    next_ = next;
    if (next != nullptr) {
        next->previous_ = this;
        setFlags(getFlags() & ~(kEndOfChain | kLoopMark));
    } else {
        setFlags(getFlags() | kEndOfChain);
    }
}

void tDREVOKSGLChunkyLink::setLoopMark() { setFlags(getFlags() | kLoopMark); }
bool tDREVOKSGLChunkyLink::isLoopMarked() const { return (getFlags() & kLoopMark) != 0; }

void tDREVOKSGLChunkyLink::writeHeader() {
    store32(memory_, next_ != nullptr ? next_->used_ : 0);
    store64(memory_ + 8, next_ != nullptr ? next_->busAddress_ : 0);
}

void tDREVOKSGLChunkyLink::empty() {
    previous_ = nullptr;
    next_ = nullptr;
    used_ = kHeaderBytes;
    mayHoldRegisterWrites_ = false;
    nQXWEP240_memSet(memory_, 0, kHeaderBytes);
}

std::uint32_t tDREVOKSGLChunkyLink::entrySizeAt(std::uint32_t offset) const {
    return (load32(memory_ + kHeaderBytes + offset + kKindAt) & kRegisterWrite) != 0 ? kRegisterWriteBytes
                                                                                     : kBufferEntryBytes;
}

// Looks at the kind word of each 16-byte step from the first entry up to last, or to the entries'
// end before it: the steps before the first register write are all entry boundaries, so the answer
// comes from loads that do not wait on each other, instead of a walk from entry to entry.
bool tDREVOKSGLChunkyLink::bufferEntriesUpTo(std::uint32_t last) const {
    if (!mayHoldRegisterWrites_) return true;
    const std::uint32_t entries = getEntryBytes();
    std::uint32_t kinds = 0;
    for (std::uint32_t at = 0; at <= last && at < entries; at += kBufferEntryBytes)
        kinds |= load32(memory_ + kHeaderBytes + at + kKindAt);
    return (kinds & kRegisterWrite) == 0;
}

std::uint32_t tDREVOKSGLChunkyLink::entryBoundaryBelow(std::uint32_t offset) const {
    // Buffer entries up to the offset: the boundary is the multiple of their size at or below it.
    const std::uint32_t whole = std::min(offset, getEntryBytes()) / kBufferEntryBytes * kBufferEntryBytes;
    if (bufferEntriesUpTo(whole)) return whole;
    std::uint32_t boundary = 0;
    while (boundary < getEntryBytes()) {
        const std::uint32_t size = entrySizeAt(boundary);
        if (boundary + size > offset) break;
        boundary += size;
    }
    return boundary;
}

std::uint32_t tDREVOKSGLChunkyLink::copyEntriesTo(std::uint32_t sourceOffset, tDREVOKSGLChunkyLink& destination,
                                                  std::uint32_t limit) const {
    const std::uint32_t entries = getEntryBytes();
    if (sourceOffset >= entries) return 0;
    const std::uint32_t most = std::min({entries - sourceOffset, limit, destination.getFreeBytes()});
    const std::uint32_t bytes = entryBoundaryBelow(sourceOffset + most) - sourceOffset;
    // The destination's end lies behind every entry of this link, also when both are one link.
    nQXWEP180_memCpy(destination.memory_ + destination.used_, memory_ + kHeaderBytes + sourceOffset, bytes);
    destination.used_ += bytes;
    if (mayHoldRegisterWrites_) destination.mayHoldRegisterWrites_ = true;
    return bytes;
}

void tDREVOKSGLChunkyLink::removeFront(std::uint32_t bytes) {
    nQXWEP180_memMove(memory_ + kHeaderBytes, memory_ + kHeaderBytes + bytes, getEntryBytes() - bytes);
    used_ -= bytes;
}

void tDREVOKSGLChunkyLink::fillFromFollowing(std::uint32_t targetUsed, const tDREVOKSGLChunkyLink* stop) {
    for (tDREVOKSGLChunkyLink* link = next_; link != nullptr && link != stop && used_ < targetUsed;
         link = link->next_) {
        link->removeFront(link->copyEntriesTo(0, *this, targetUsed - used_));
        if (!link->isEmpty()) return;
    }
}

void tDREVOKSGLChunkyLink::pullFromPrevious(std::uint32_t targetUsed) {
    if (previous_ == nullptr || used_ >= targetUsed) return;
    const std::uint32_t room = std::min(targetUsed - used_, getFreeBytes());
    const std::uint32_t entries = previous_->getEntryBytes();
    // The first boundary of the previous link's entries from which the rest fits into room; with
    // buffer entries alone, the first multiple of their size from which it does.
    std::uint32_t from = 0;
    if (entries % kBufferEntryBytes == 0 && previous_->bufferEntriesUpTo(entries)) {
        const std::uint32_t kept = entries > room ? entries - room : 0;
        from = (kept + kBufferEntryBytes - 1) / kBufferEntryBytes * kBufferEntryBytes;
    } else {
        while (from < entries && entries - from > room) from += previous_->entrySizeAt(from);
    }
    const std::uint32_t bytes = entries - from;
    if (bytes == 0) return;
    nQXWEP180_memMove(memory_ + kHeaderBytes + bytes, memory_ + kHeaderBytes, getEntryBytes());
    nQXWEP180_memCpy(memory_ + kHeaderBytes, previous_->memory_ + kHeaderBytes + from, bytes);
    used_ += bytes;
    if (previous_->mayHoldRegisterWrites_) mayHoldRegisterWrites_ = true;
    previous_->used_ -= bytes;
}

}  // namespace nQXVEXOR100::nQXADUB000
