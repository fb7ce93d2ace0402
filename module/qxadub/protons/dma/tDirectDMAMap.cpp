/*
 * Turns a byte range of a page list into bus segments for a device, diverting memory above 4 GB
 * through bounce pages where the board needs it. A load sizes the arrays, then planBounces finds
 * the ranges to divert, and buildSegments walks the same range again to fill the segment array.
 * Both passes get their runs from runAt and stop once the status is fatal. The bounce ranges they
 * leave behind drive the later copies between the caller's pages and the bounce pages, so those
 * copies need a loaded map.
 */
#include "qxadub/protons/dma/tDirectDMAMap.h"

#include "qxadub/protons/dma/tDMAConfiguration.h"
#include "qxadub/protons/memoryAllocation.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>
#include <qx/wep/wepMemory.h>
#include <qx/wep/wepPageList.h>
#include <qx/wep/wepRuntime.h>

#include <algorithm>
#include <type_traits>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXVEXOR100::nQXADUB000 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxadub/protons/dma/tDirectDMAMap");
constexpr std::uint32_t kLineRangeOutsidePages = 131;
constexpr std::uint32_t kLineKernelRun = 152;
// The first address that does not fit in 32 bits.
constexpr std::uint64_t k4G = 0x100000000;

static_assert(std::is_trivially_destructible_v<tDMASegment> &&
                  std::is_trivially_destructible_v<tDirectDMAMap::tBounceRange>,
              "the arrays are freed as plain memory");

std::uint64_t pageSize() { return nQXWEP100_getPageSize(); }
// With 4096-byte pages 4097 becomes 8192, while 0 and exact multiples stay as they are.
std::uint64_t roundUpToPages(std::uint64_t bytes) { return (bytes + pageSize() - 1) / pageSize() * pageSize(); }

}  // namespace

tDirectDMAMap::tDirectDMAMap(tDMAConfiguration* configuration, nQXADUBS100::tStatus&)
    : tDMAMapCore(configuration), segments_(nullptr), capacity_(0), count_(0), iterator_(0), bounceRanges_(nullptr),
      bounceCount_(0), bouncePages_(), pages_(nullptr), bounceCapable_(nQXWEP200_isAddressableMemOver4G() != 0) {}

// Without a configuration freeSegments leaves the bounce handle alone, so the handle is destroyed
// here directly.
tDirectDMAMap::~tDirectDMAMap() {
    freeSegments();
    nQXWEP220_tPageList_destroy(bouncePages_.handle);
}

// The platform answer is taken once at construction, but the addressing mode is read on each call,
// so the result can change between loads.
bool tDirectDMAMap::bounces() const {
    return bounceCapable_ && configuration_ != nullptr &&
           configuration_->getAddressingMode() == tDMAConfiguration::kAddressing32Bit;
}

void tDirectDMAMap::allocateSegments(std::uint64_t byteCount, nQXADUBS100::tStatus& status) {
    if (status.isFatal()) return;
    // One segment per page touched, plus one because a buffer may start inside a page. With
    // 4096-byte pages, 5000 bytes give 1 + 1 + 1 = 3; a single byte cannot straddle pages and
    // needs 1.
    const std::uint64_t needed =
        byteCount < 2 ? byteCount : byteCount / pageSize() + (byteCount % pageSize() != 0) + 1;
    const bool growSegments = capacity_ < needed;
    const std::uint64_t capacity = std::max(capacity_, needed);
    // A map that starts to bounce after its segments were sized gets its bounce array now.
    const bool growBounce = bounces() && capacity != 0 && (growSegments || bounceRanges_ == nullptr);
    if (!growSegments && !growBounce) return;

    tDMASegment* segments = growSegments ? new (status, 0) tDMASegment[capacity]() : nullptr;
    tBounceRange* ranges = growBounce ? new (status, 0) tBounceRange[capacity]() : nullptr;
    // Both new arrays must exist before either member changes, so a failure leaves the old arrays
    // and capacity_ in agreement.
    if (status.isFatal()) {
        _memDelete(segments);
        _memDelete(ranges);
        return;
    }
    if (growSegments) {
        _memDelete(segments_);
        segments_ = segments;
        // The new array holds no segments yet, so the old count must not survive.
        count_ = 0;
        iterator_ = 0;
    }
    if (growBounce) {
        // Ranges already planned are carried over, since bounceCount_ is not reset here.
        if (bounceRanges_ != nullptr) nQXWEP180_memCpy(ranges, bounceRanges_, bounceCount_ * sizeof(tBounceRange));
        _memDelete(bounceRanges_);
        bounceRanges_ = ranges;
    }
    capacity_ = capacity;
}

void tDirectDMAMap::freeSegments() {
    _memDelete(segments_);
    _memDelete(bounceRanges_);
    segments_ = nullptr;
    bounceRanges_ = nullptr;
    capacity_ = 0;
    count_ = 0;
    iterator_ = 0;
    bounceCount_ = 0;
    if (bouncePages_.handle != nullptr && configuration_ != nullptr) configuration_->freeDMABuffer(bouncePages_);
}

void tDirectDMAMap::load(const tPageList& pages, std::uint64_t offset, std::uint64_t size, tDMADirection direction,
                         nQXADUBS100::tStatus& status) {
    if (status.isFatal()) return;
    tDMAMapCore::load(pages, offset, size, direction, status);
    pages_ = &pages;
    count_ = 0;
    iterator_ = 0;
    bounceCount_ = 0;
    // Testing offset first keeps the subtraction from wrapping. For a list of 8192 bytes and
    // offset 4096, sizes up to 4096 pass.
    if (offset > pages.size || size > pages.size - offset)
        kSource.report(status, nStatusCode::kALInvalidArgument, kLineRangeOutsidePages);
    // Sized for the whole list, not the requested range, so later loads of other ranges of this
    // list need no larger segment array.
    allocateSegments(pages.size, status);
    if (!status.isFatal() && bounces() && size != 0) planBounces(status);
    if (!status.isFatal()) buildSegments(status);
    if (status.isFatal()) unload();
}

// Arrays, capacity and bounce pages stay allocated for the next load; only freeSegments gives them
// up.
void tDirectDMAMap::unload() {
    for (std::uint64_t i = 0; i < bounceCount_; ++i) bounceRanges_[i] = tBounceRange{};
    pages_ = nullptr;
    iterator_ = 0;
    count_ = 0;
    bounceCount_ = 0;
    tDMAMapCore::unload();
}

// Position counts from the start of the buffer, so list.offset is added for the kernel-layer
// lookup.
bool tDirectDMAMap::runAt(const tPageList& list, std::uint64_t position, std::uint64_t limit, tRun& run,
                          nQXADUBS100::tStatus& status) const {
    run = tRun{0, 0};
    if (position >= list.size) {
        kSource.report(status, nStatusCode::kALKernelFailed, kLineKernelRun);
        return false;
    }
    const std::int32_t result =
        nQXWEP220_tPageList_getPhysicalAddress(list.handle, list.offset + position, &run.address, &run.length);
    run.length = std::min({run.length, list.size - position, limit});
    // An empty run counts as a failure because callers advance by run.length and would otherwise
    // never move on.
    if (result == 0 && run.length != 0) return true;
    kSource.report(status, nStatusCode::kALKernelFailed, kLineKernelRun);
    return false;
}

// Every run that reaches above 4 GB is bounced whole; runs that follow each other form one range.
void tDirectDMAMap::planBounces(nQXADUBS100::tStatus& status) {
    std::uint64_t total = 0;
    for (std::uint64_t position = 0; position < size_;) {
        tRun run;
        if (!runAt(*pages_, offset_ + position, size_ - position, run, status)) return;
        // A run ending exactly at 4 GB stays direct: 0xFFFFF000 + 0x1000 equals k4G, whereas a
        // length of 0x2000 bounces the whole run.
        if (run.address + run.length > k4G) {
            tBounceRange* last = bounceCount_ != 0 ? &bounceRanges_[bounceCount_ - 1] : nullptr;
            if (last != nullptr && last->start + last->length == position) {
                last->length += run.length;
            } else if (bounceCount_ < capacity_) {
                bounceRanges_[bounceCount_++] = tBounceRange{position, run.length, 0};
            } else {
                kSource.report(status, nStatusCode::kALKernelFailed, kLineKernelRun);
                return;
            }
            // Rounding each run separately gives at least what buildSegments uses when it rounds
            // the merged range. Runs of 100, 4096 and 100 bytes add up to 12288 here, against 8192
            // for the merged 4296.
            total += roundUpToPages(run.length);
        }
        position += run.length;
    }
    // Bounce pages from an earlier load are reused when large enough.
    if (bouncePages_.size < total) {
        configuration_->freeDMABuffer(bouncePages_);
        configuration_->allocateDMABuffer(bouncePages_, total, 0, status, pageSize());
    }
}

void tDirectDMAMap::buildSegments(nQXADUBS100::tStatus& status) {
    std::uint64_t bounceOffset = 0;
    std::uint64_t bounce = 0;
    for (std::uint64_t position = 0; position < size_ && !status.isFatal();) {
        tRun run;
        // Ranges were recorded in rising position order, so one index moving forward is enough to
        // match them.
        if (bounce < bounceCount_ && bounceRanges_[bounce].start == position) {
            tBounceRange& range = bounceRanges_[bounce++];
            range.bounceOffset = bounceOffset;
            for (std::uint64_t done = 0; done < range.length && !status.isFatal(); done += run.length) {
                if (runAt(bouncePages_, bounceOffset + done, range.length - done, run, status))
                    addSegment(run, status);
            }
            // Each range starts on a fresh page of the bounce buffer.
            bounceOffset += roundUpToPages(range.length);
            position += range.length;
            continue;
        }
        // Cutting a direct run at the next bounced range makes position land exactly on its start,
        // which the equality test above relies on.
        const std::uint64_t end = bounce < bounceCount_ ? bounceRanges_[bounce].start : size_;
        if (runAt(*pages_, offset_ + position, end - position, run, status)) addSegment(run, status);
        position += run.length;
    }
}

void tDirectDMAMap::addSegment(const tRun& run, nQXADUBS100::tStatus& status) {
    // Keeps a list with more runs than the page-based estimate from writing past the array.
    if (count_ == capacity_) {
        kSource.report(status, nStatusCode::kALKernelFailed, kLineKernelRun);
        return;
    }
    segments_[count_++] = tDMASegment{run.address, run.length};
}

void tDirectDMAMap::copyAllToBounce() {
    for (std::uint64_t i = 0; i < bounceCount_; ++i) copyBounced(bounceRanges_[i], bounceRanges_[i].length, true);
}

void tDirectDMAMap::copyToBounce(std::uint64_t bytes) {
    for (std::uint64_t i = 0; i < bounceCount_; ++i) {
        const tBounceRange& range = bounceRanges_[i];
        if (range.start >= bytes) continue;
        // Only the part below bytes is copied: a range starting at 4096 with length 8192 and bytes
        // of 6000 gives 1904.
        copyBounced(range, std::min(range.length, bytes - range.start), true);
    }
}

void tDirectDMAMap::copyFromBounce(std::uint64_t bytes) {
    for (std::uint64_t i = 0; i < bounceCount_; ++i) {
        const tBounceRange& range = bounceRanges_[i];
        if (range.start >= bytes) continue;
        copyBounced(range, std::min(range.length, bytes - range.start), false);
    }
}

// Page by page through one-page kernel mappings of both lists.
void tDirectDMAMap::copyBounced(const tBounceRange& range, std::uint64_t length, bool toBounce) {
    const std::uint64_t page = pageSize();
    const tPageList& caller = *pages_;
    std::uint64_t callerAt = caller.offset + offset_ + range.start;
    std::uint64_t bounceAt = bouncePages_.offset + range.bounceOffset;
    while (length != 0) {
        // A piece may cross a page boundary in neither list. With 4096-byte pages, callerAt 5000
        // and bounceAt 0, the first piece is 3192 bytes; the next is at most 904, where the bounce
        // page ends.
        const std::uint64_t piece = std::min({length, page - callerAt % page, page - bounceAt % page});
        auto* callerPage =
            static_cast<std::uint8_t*>(nQXWEP220_tPageList_mapOnePageToKernel(caller.handle, callerAt / page));
        auto* bouncePage =
            static_cast<std::uint8_t*>(nQXWEP220_tPageList_mapOnePageToKernel(bouncePages_.handle, bounceAt / page));
        if (callerPage != nullptr && bouncePage != nullptr) {
            if (toBounce) nQXWEP180_memCpy(bouncePage + bounceAt % page, callerPage + callerAt % page, piece);
            else nQXWEP180_memCpy(callerPage + callerAt % page, bouncePage + bounceAt % page, piece);
        }
        // Unmapping comes before the positions advance, as they still name the mapped pages. If
        // one mapping failed, the other is still undone before the copy ends.
        if (bouncePage != nullptr) nQXWEP220_tPageList_unmapOnePageFromKernel(bouncePages_.handle, bounceAt / page);
        if (callerPage != nullptr) nQXWEP220_tPageList_unmapOnePageFromKernel(caller.handle, callerAt / page);
        if (callerPage == nullptr || bouncePage == nullptr) return;
        callerAt += piece;
        bounceAt += piece;
        length -= piece;
    }
}

}  // namespace nQXVEXOR100::nQXADUB000
