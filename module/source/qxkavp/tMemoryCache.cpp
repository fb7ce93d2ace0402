/*
 * Keeps a byte image of a memory with a dirty mark per address, and hands changed bytes to a
 * commit strategy. write and setByte compare against the image and mark what differs; commitRange
 * sends marked bytes singly, commitAllAndClean sends the image in one call, and both drop marks
 * only after success. Range methods go through checkRange first, and since both ends are inclusive
 * their loops test for the end after the body. The image is not loaded from the memory here: its
 * bytes come from the fill value and from writes.
 */
#include "source/qxkavp/tMemoryCache.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <cstring>

namespace nQXVEXOP100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/tMemoryCache");
constexpr nQXQuarl000::tReportSource kContainerCheck("qxquarl/status/stlCheckStatus");
using nQXQuarl000::nStatusCode::kMissingObject;
using nQXQuarl000::nStatusCode::kOutOfMemory;
using nQXQuarl000::nStatusCode::kRegionOutOfBounds;
using nQXQuarl000::nStatusCode::kValueTooWide;

constexpr std::uint32_t kZeroSizeLine = 52;
constexpr std::uint32_t kContainerCheckLine = 26;
constexpr std::uint32_t kNullDestinationLine = 109;
constexpr std::uint32_t kNullSourceLine = 175;
constexpr std::uint32_t kAddressBeyondLine = 375;
constexpr std::uint32_t kEndBeforeBeginLine = 403;

}  // namespace

// Allocates even when status is already fatal, so the members are set up either way; only the
// reporting is skipped then.
tMemoryCache::tMemoryCache(std::uint32_t size, std::uint8_t fill, nQXQuarl000::tStatusRef status) : size_(size) {
    if (size_ != 0) {
        image_._insert(0, size_);
        dirty_.assign(size_);
        if (!image_.allocationFailed()) std::memset(image_.data(), fill, size_);
    }
    if (status.isFatal()) return;
    if (size_ == 0) {
        kSource.report(status, kValueTooWide, kZeroSizeLine);
    } else if (image_.allocationFailed() || dirty_.allocationFailed()) {
        kContainerCheck.report(status, kOutOfMemory, kContainerCheckLine);
    }
}

tMemoryCache::~tMemoryCache() = default;

std::uint32_t tMemoryCache::size(nQXQuarl000::tStatusRef status) const { return status.isFatal() ? 0 : size_; }

// A failed construction leaves the vectors empty: every address is then beyond the image.
bool tMemoryCache::checkAddress(std::uint32_t address, nQXQuarl000::tStatusRef status) const {
    if (address < size_ && address < image_.size() && address < dirty_.size()) return false;
    kSource.report(status, kRegionOutOfBounds, kAddressBeyondLine);
    return true;
}

// A size of 16 takes 0 to 15: end 16 fails as an address, begin 9 with end 8 fails on order.
bool tMemoryCache::checkRange(std::uint32_t begin, std::uint32_t end, nQXQuarl000::tStatusRef status) const {
    if (checkAddress(begin, status) || checkAddress(end, status)) return true;
    if (end < begin) {
        kSource.report(status, kRegionOutOfBounds, kEndBeforeBeginLine);
        return true;
    }
    return false;
}

void tMemoryCache::read(std::uint32_t begin, std::uint32_t end, std::uint8_t* destination,
                        nQXQuarl000::tStatusRef status) const {
    if (status.isFatal() || checkRange(begin, end, status)) return;
    if (destination == nullptr) {
        kSource.report(status, kMissingObject, kNullDestinationLine);
        return;
    }
    // The + 1 counts the inclusive end: begin 4, end 7 copies 4 bytes.
    std::memcpy(destination, image_.data() + begin, std::size_t{end} - begin + 1);
}

void tMemoryCache::write(std::uint32_t begin, std::uint32_t end, const std::uint8_t* source,
                         nQXQuarl000::tStatusRef status) {
    if (status.isFatal() || checkRange(begin, end, status)) return;
    if (source == nullptr) {
        kSource.report(status, kMissingObject, kNullSourceLine);
        return;
    }
    std::uint8_t* image = image_.data();
    for (std::uint32_t address = begin;; ++address) {
        const std::uint8_t value = source[address - begin];
        // A clean byte changed from 1 to 2 and back to 1 stays dirty, since the comparison is with
        // the image and not with what was last committed.
        if (image[address] != value) {
            image[address] = value;
            dirty_.set(address);
        }
        if (address == end) break;
    }
}

std::uint8_t tMemoryCache::readByte(std::uint32_t address, nQXQuarl000::tStatusRef status) const {
    if (status.isFatal() || checkAddress(address, status)) return 0;
    return image_.data()[address];
}

void tMemoryCache::setByte(std::uint32_t address, std::uint8_t value, nQXQuarl000::tStatusRef status) {
    if (status.isFatal() || checkAddress(address, status)) return;
    if (image_.data()[address] == value) return;
    image_.data()[address] = value;
    dirty_.set(address);
}

// Offers dirty bytes one by one and remembers the lowest and highest. With 3, 5 and 9 dirty in 0
// to 15 it makes three commits and then resets marks 3 to 9; the marks between them were clean
// already, so none is lost.
void tMemoryCache::commitRange(iMemoryCommitStrategy& strategy, std::uint32_t begin, std::uint32_t end,
                               nQXQuarl000::tStatusRef status) {
    if (status.isFatal() || checkRange(begin, end, status)) return;
    bool committed = false;
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    const std::uint8_t* image = image_.data();
    for (std::uint32_t address = begin; status.isNotFatal(); ++address) {
        if (dirty_.test(address)) {
            strategy.commit(image + address, image + address + 1, address, 1, status);
            if (!committed) first = address;
            committed = true;
            last = address;
        }
        if (address == end) break;
    }
    // A failure keeps every mark, so that a later commit offers each dirty byte again.
    if (status.isFatal()) return;
    // Without the flag, a range with no dirty byte would reset mark 0, which may lie outside the
    // range and still wait for its commit.
    if (committed) dirty_.resetRange(first, last);
}

// On a size of 0, size_ - 1 wraps to 0xFFFFFFFF, but checkRange already fails on address 0.
void tMemoryCache::commitAll(iMemoryCommitStrategy& strategy, nQXQuarl000::tStatusRef status) {
    if (status.isFatal()) return;
    commitRange(strategy, 0, size_ - 1, status);
}

// Sends clean bytes too, in the form a whole-memory strategy asks for: address 0 and length size_.
void tMemoryCache::commitAllAndClean(iMemoryCommitStrategy& strategy, nQXQuarl000::tStatusRef status) {
    if (status.isFatal()) return;
    const std::uint8_t* image = image_.data();
    strategy.commit(image, image + image_.size(), 0, size_, status);
    if (status.isNotFatal()) clearAllDirty(status);
}

// Drops marks without committing: the image keeps its bytes, and a later commitRange skips them
// until they change again.
void tMemoryCache::clearDirtyRange(std::uint32_t begin, std::uint32_t end, nQXQuarl000::tStatusRef status) {
    if (status.isFatal() || checkRange(begin, end, status)) return;
    dirty_.resetRange(begin, end);
}

void tMemoryCache::clearAllDirty(nQXQuarl000::tStatusRef status) {
    if (status.isFatal()) return;
    clearDirtyRange(0, size_ - 1, status);
}

// Stops at the first dirty byte. False also stands for a failed check, so status has to be read to
// tell it from a clean range.
bool tMemoryCache::isRangeDirty(std::uint32_t begin, std::uint32_t end, nQXQuarl000::tStatusRef status) const {
    if (status.isFatal() || checkRange(begin, end, status)) return false;
    for (std::uint32_t address = begin;; ++address) {
        if (dirty_.test(address)) return true;
        if (address == end) return false;
    }
}

bool tMemoryCache::isDirty(nQXQuarl000::tStatusRef status) const {
    if (status.isFatal()) return false;
    return isRangeDirty(0, size_ - 1, status);
}

// One clean byte in the range is enough for false.
bool tMemoryCache::isRangeAllDirty(std::uint32_t begin, std::uint32_t end, nQXQuarl000::tStatusRef status) const {
    if (status.isFatal() || checkRange(begin, end, status)) return false;
    for (std::uint32_t address = begin;; ++address) {
        if (!dirty_.test(address)) return false;
        if (address == end) return true;
    }
}

}  // namespace nQXVEXOP100
