#include "qxadub/protons/DREVOK/tDREVOKSGL.h"

#include "qxadub/protons/dma/tDMAConfiguration.h"
#include "qxadub/protons/dma/tDirectDMAMap.h"
#include "qxadub/protons/memoryAllocation.h"
#include "qxadub/quarks/memory.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/wep/wepMemory.h>

#include <algorithm>
#include <atomic>
#include <limits>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXVEXOR100::nQXADUB000 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxadub/protons/DREVOK/tDREVOKSGL");
constexpr std::uint32_t kLineLinkSize = 96;
constexpr std::uint32_t kLineEmptyBuffer = 187;
constexpr std::uint32_t kLineRegisterWrite = 231;
constexpr std::uint32_t kLineNothingToFinalize = 512;
constexpr std::uint32_t kLineNoConfiguration = 600;
constexpr std::uint32_t kLineBlockTooShort = 616;

constexpr std::uint64_t kLinkAlignment = 512;
constexpr std::uint32_t kLinkMemoryFlags = 5;
constexpr std::uint32_t kHighestRegisterOffset = 0x07FFFFFF;  // above it the bits tell kind and width
// A bus segment takes one buffer entry; one longer than an entry's 32-bit count can hold is
// described in pieces of kLargestEntry until the rest fits one entry.
constexpr std::uint64_t kLargestCount = 0xFFFFFFFF;
constexpr std::uint64_t kLargestEntry = 0x80000000;

}  // namespace

// ---- Link memory ---------------------------------------------------------------------------------

void tDREVOKSGL::tLinkMemory::consume(std::uint64_t bytes) {
    used_ = (used_ + bytes + kLinkAlignment - 1) / kLinkAlignment * kLinkAlignment;
}

void tDREVOKSGL::tLinkMemory::reset() {
    used_ = 0;
    next_ = nullptr;
}

template <typename tMap> class tDREVOKSGL::tDMALinkMemory : public tDREVOKSGL::tLinkMemory {
public:
    tDMALinkMemory(tDMAConfiguration* configuration, nQXADUBS100::tStatus& status)
        : pages_(), map_(configuration, status) {}

    ~tDMALinkMemory() override {
        map_.completeDMA(std::numeric_limits<std::uint64_t>::max());
        map_.unload();
        unmapPageListFromKernel(pages_, memory_);
        if (pages_.handle != nullptr) map_.getConfiguration()->freeDMABuffer(pages_);
    }

    // Whole pages for bytes, mapped into the kernel and loaded into the map, to the device.
    void allocate(std::uint64_t bytes, nQXADUBS100::tStatus& status) {
        const std::uint64_t page = nQXWEP100_getPageSize();
        map_.getConfiguration()->allocateDMABuffer(pages_, (bytes + page - 1) / page * page, kLinkMemoryFlags, status,
                                                   kLinkAlignment);
        if (status.isFatal()) return;
        memory_ = static_cast<std::uint8_t*>(mapPageListToKernel(pages_, status));
        if (status.isFatal()) return;
        map_.load(pages_, 0, pages_.size, kDMAToDevice, status);
        if (status.isFatal()) return;
        map_.resetSGLIterator();
        const tDMASegment first = map_.nextSGLSegment();
        busAddress_ = first.address;
        size_ = first.size;
    }

    void commit() override {
        std::atomic_thread_fence(std::memory_order_release);
        map_.prepareForDMA();
    }

private:
    tPageList pages_;
    tMap map_;
};

// ---- The chain -----------------------------------------------------------------------------------

tDREVOKSGL::tDREVOKSGL()
    : linkSize_(0), first_(nullptr), current_(nullptr), configuration_(nullptr), linkMemory_(nullptr), linkCount_(0),
      unsettledLinks_(0) {}

tDREVOKSGL::~tDREVOKSGL() { releaseAll(); }

void tDREVOKSGL::initialize(tDMAConfiguration* configuration, std::uint32_t linkSize, nQXADUBS100::tStatus& status) {
    if (status.isFatal()) return;
    releaseAll();
    configuration_ = configuration;
    linkSize_ = linkSize;
    allocateLink(status);  // becomes the first link
}

tDREVOKSGL::tLinkMemory* tDREVOKSGL::allocateLinkMemory(nQXADUBS100::tStatus& status) {
    auto* block = new (status, 0) tDMALinkMemory<tDirectDMAMap>(configuration_, status);
    if (block != nullptr) block->allocate(linkSize_, status);
    return block;
}

tDREVOKSGLChunkyLink* tDREVOKSGL::allocateLink(nQXADUBS100::tStatus& status) {
    if (status.isFatal()) return nullptr;
    if (configuration_ == nullptr) {
        kSource.report(status, nStatusCode::kALNoDMAConfiguration, kLineNoConfiguration);
        return nullptr;
    }
    if (linkSize_ < tDREVOKSGLChunkyLink::kHeaderBytes) {
        kSource.report(status, nStatusCode::kALInvalidArgument, kLineLinkSize);
        return nullptr;
    }
    if (linkMemory_ == nullptr || linkMemory_->getFreeBytes() < linkSize_) {
        tLinkMemory* block = allocateLinkMemory(status);
        // A link must lie within the bus segment that the block starts with.
        if (!status.isFatal() && (block == nullptr || block->getFreeBytes() < linkSize_))
            kSource.report(status, nStatusCode::kALResourceFailure, kLineBlockTooShort);
        if (status.isFatal()) {
            delete block;
            return nullptr;
        }
        block->setNext(linkMemory_);
        linkMemory_ = block;
    }
    const tDMASegment segment{linkMemory_->getBusAddress() + linkMemory_->getUsed(), linkSize_};
    auto* link = new (status)
        tDREVOKSGLChunkyLink(current_, segment, linkMemory_->getMemory() + linkMemory_->getUsed(), status);
    if (link == nullptr) return nullptr;
    linkMemory_->consume(linkSize_);
    if (first_ == nullptr) first_ = link;
    if (current_ != nullptr && !isSettled(*current_)) ++unsettledLinks_;
    current_ = link;
    ++linkCount_;
    return link;
}

tDREVOKSGLChunkyLink* tDREVOKSGL::linkForEntry(bool startNewLink, nQXADUBS100::tStatus& status) {
    if (current_ == nullptr || (startNewLink && !current_->isEmpty())) return allocateLink(status);
    return current_;
}

tDREVOKSGL::tEntryPosition tDREVOKSGL::appendBuffer(std::uint64_t busAddress, std::uint32_t byteCount,
                                                    nQXADUBS100::tStatus& status, bool startNewLink) {
    if (status.isFatal()) return {nullptr, 0};
    if (byteCount == 0) {
        kSource.report(status, nStatusCode::kALInvalidArgument, kLineEmptyBuffer);
        return {nullptr, 0};
    }
    tDREVOKSGLChunkyLink* link = linkForEntry(startNewLink, status);
    if (link == nullptr) return {nullptr, 0};
    // A full link only calls for the next one: it is not asked to take the entry, so that no report
    // is made for it.
    if (link->getFreeBytes() < tDREVOKSGLChunkyLink::kBufferEntryBytes) {
        link = allocateLink(status);
        if (link == nullptr) return {nullptr, 0};
    }
    link->appendBuffer(busAddress, byteCount, status);
    if (status.isFatal()) return {nullptr, 0};
    return {link, 0};
}

tDREVOKSGL::tEntryPosition tDREVOKSGL::appendRegisterWrite(std::uint32_t registerOffset, std::uint32_t value,
                                                           std::uint32_t widthCode, nQXADUBS100::tStatus& status,
                                                           bool startNewLink) {
    if (status.isFatal()) return {nullptr, 0};
    if (widthCode > 4 || registerOffset > kHighestRegisterOffset) {
        kSource.report(status, nStatusCode::kALInvalidArgument, kLineRegisterWrite);
        return {nullptr, 0};
    }
    tDREVOKSGLChunkyLink* link = linkForEntry(startNewLink, status);
    if (link == nullptr) return {nullptr, 0};
    if (link->getFreeBytes() < tDREVOKSGLChunkyLink::kRegisterWriteBytes) {
        link = allocateLink(status);
        if (link == nullptr) return {nullptr, 0};
    }
    const std::uint32_t offset = link->appendRegisterWrite(registerOffset, value, widthCode, status);
    if (status.isFatal()) return {nullptr, 0};
    return {link, offset};
}

void tDREVOKSGL::appendSegments(tDMAMapCore& map, nQXADUBS100::tStatus& status) { appendSegmentsOf(map, status); }
void tDREVOKSGL::appendSegments(tDirectDMAMap& map, nQXADUBS100::tStatus& status) { appendSegmentsOf(map, status); }

template <class tMap> void tDREVOKSGL::appendSegmentsOf(tMap& map, nQXADUBS100::tStatus& status) {
    while (!status.isFatal() && map.moreSGLSegments()) {
        // The common case: segments that take one entry each, straight into the current link.
        tDMASegment segment{0, 0};
        if (current_ == nullptr) {
            segment = map.nextSGLSegment();
        } else if (current_->appendSegmentsFrom(map, segment)) {
            return;
        }
        // An empty segment is appended too, and refused like any buffer entry of 0 bytes.
        std::uint64_t done = 0;
        do {
            const std::uint64_t rest = segment.size - done;
            const std::uint64_t piece = rest <= kLargestCount ? rest : kLargestEntry;
            appendBuffer(segment.address + done, static_cast<std::uint32_t>(piece), status, false);
            done += piece;
        } while (done < segment.size && !status.isFatal());
    }
}

void tDREVOKSGL::finalizeLoop(nQXADUBS100::tStatus& status) { finalize(true, status); }

void tDREVOKSGL::finalize(bool loop, nQXADUBS100::tStatus& status) {
    // Repeating the entries of a lone link needs at least one entry; an empty chain has no loop.
    if (!hasEntries()) {
        kSource.report(status, nStatusCode::kALInvalidArgument, kLineNothingToFinalize);
        return;
    }
    rebalance();
    if (first_ == current_) {
        // The device needs two links to loop over: fill the first with copies of its entries and
        // go on with them, from where the copy broke off, into a second.
        tDREVOKSGLChunkyLink& first = *first_;
        const std::uint32_t n = first.getEntryBytes();
        tDREVOKSGLChunkyLink* second = allocateLink(status);
        if (second == nullptr) return;
        while (first.getFreeBytes() >= n) first.copyEntriesTo(0, first, n);
        const std::uint32_t broken = first.copyEntriesTo(0, first, n);
        first.copyEntriesTo(broken, *second, n - broken);
        while (second->getFreeBytes() >= n) first.copyEntriesTo(0, *second, n);
    }
    current_->setNext(first_);
    if (loop && linkCount_ == 2) current_->setLoopMark();
    commit();
}

void tDREVOKSGL::terminate() {
    if (current_ == nullptr) return;
    current_->setNext(nullptr);
    commit();
}

std::uint64_t tDREVOKSGL::getFirstLinkAddress() const { return first_ != nullptr ? first_->getBusAddress() : 0; }
std::uint32_t tDREVOKSGL::getFirstLinkSize() const { return first_ != nullptr ? first_->getUsed() : 0; }
tDREVOKSGL::tFirstLink tDREVOKSGL::getFirstLink() const { return {getFirstLinkAddress(), getFirstLinkSize()}; }

void tDREVOKSGL::freeLinksFrom(tDREVOKSGLChunkyLink* link) {
    while (link != nullptr) {
        tDREVOKSGLChunkyLink* next = link != current_ ? link->getNext() : nullptr;
        delete link;
        --linkCount_;
        link = next;
    }
}

bool tDREVOKSGL::isSettled(const tDREVOKSGLChunkyLink& link) const {
    return link.getUsed() >= linkSize_ && !link.isEmpty();
}

bool tDREVOKSGL::hasEntries() const {
    for (const tDREVOKSGLChunkyLink* link = first_; link != nullptr; link = link->getNext()) {
        if (!link->isEmpty()) return true;
        if (link == current_) break;
    }
    return false;
}

void tDREVOKSGL::reset() {
    if (first_ != nullptr) {
        if (first_ != current_) freeLinksFrom(first_->getNext());
        first_->empty();
        current_ = first_;
    }
    unsettledLinks_ = 0;
    if (linkMemory_ == nullptr) return;
    while (linkMemory_->getNext() != nullptr) {
        tLinkMemory* older = linkMemory_->getNext();
        delete linkMemory_;
        linkMemory_ = older;
    }
    linkMemory_->reset();
    if (first_ != nullptr) linkMemory_->consume(linkSize_);
}

void tDREVOKSGL::releaseAll() {
    reset();
    delete first_;
    delete linkMemory_;
    first_ = nullptr;
    current_ = nullptr;
    linkMemory_ = nullptr;
    linkCount_ = 0;
}

// Moves entries forward into the earlier links and frees the links left empty at the end.
// Returns the number of links that hold entries. Settled links take nothing and keep their entries:
// with all links before the current one settled, only the current link is looked at.
std::uint32_t tDREVOKSGL::compactLinks() {
    tDREVOKSGLChunkyLink* const stop = current_->getNext();
    const bool walk = unsettledLinks_ != 0;
    std::uint32_t filled = walk ? 0 : linkCount_ - 1;
    for (tDREVOKSGLChunkyLink* link = walk ? first_ : current_;; link = link->getNext()) {
        // A full link takes nothing from the following ones.
        if (link->getUsed() < linkSize_) link->fillFromFollowing(linkSize_, stop);
        if (link->isEmpty() && link != first_) {
            tDREVOKSGLChunkyLink* before = link->getPrevious();
            freeLinksFrom(link);
            current_ = before;
            before->setNext(stop);
            break;
        }
        if (!link->isEmpty()) ++filled;
        if (link == current_) break;
    }
    return filled;
}

// Spreads the entries of the end of the chain so that the last link is not nearly empty.
void tDREVOKSGL::rebalance() {
    const std::uint32_t links = linkCount_;
    if (links == 1 || (links == 2 && current_->isLoopMarked())) return;
    const std::uint32_t filled = compactLinks();
    const std::uint32_t used = current_->getUsed();
    if (filled == 0 || used > linkSize_ / 2) return;
    const std::uint32_t x = (linkSize_ - used) / tDREVOKSGLChunkyLink::kBufferEntryBytes / filled;
    const std::uint32_t target = linkSize_ - tDREVOKSGLChunkyLink::kBufferEntryBytes * (x != 0 ? x : 1);
    if (target <= used) return;
    // Each link is topped up to the target from the one before it, until one keeps the target.
    for (tDREVOKSGLChunkyLink* link = current_; link != first_; link = link->getPrevious()) {
        link->pullFromPrevious(target);
        if (link->getPrevious()->getUsed() >= target) break;
    }
}

void tDREVOKSGL::commit() {
    unsettledLinks_ = 0;
    for (tDREVOKSGLChunkyLink* link = first_; link != nullptr; link = link->getNext()) {
        link->writeHeader();
        if (link == current_) break;
        if (!isSettled(*link)) ++unsettledLinks_;
    }
    for (tLinkMemory* block = linkMemory_; block != nullptr; block = block->getNext()) block->commit();
}

}  // namespace nQXVEXOR100::nQXADUB000
