// Page-locked blocks: page-aligned host memory behind the allocation gate, registered as a plain
// mapped region while held. An assigned kernel range is locked (a lock record behind the allocation
// gate) and mapped into a process as a second view of the page list's pages; the bench keeps a list
// of those user mappings with their processes.
#include "../bench/allocationFaults.h"
#include "../wep/pageListInternal.h"
#include "statusCode.h"

#include <qx/bench/processes.h>
#include <qx/bench/testbench.h>
#include <qx/dub/memBlock.h>
#include <qx/dub/process.h>
#include <qx/wep/wepMemory.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

namespace {
// 1 GiB. The cap also keeps the page rounding in allocate() far from overflow.
constexpr std::uint64_t kMaxBlockSize = std::uint64_t{1} << 30;

// Guards the list below, not the members of a block.
std::mutex gUserLock;
std::vector<qxbench::tUserMapping> gUserMappings;
}  // namespace

// The copy is made under the lock, so the caller can walk it while blocks are mapped and unmapped.
std::vector<qxbench::tUserMapping> qxbench::userMappings() {
    std::lock_guard<std::mutex> guard(gUserLock);
    return gUserMappings;
}

// The order matters: unlockBlock() reports a failure while a user mapping stands, and
// unassignExternalPointer() does so while the lock stands. Each step returns at once when there is
// nothing to undo, so a block in any state can be destroyed.
tMemBlockReferenceBase::~tMemBlockReferenceBase() {
    unmapMemoryFromUserMode(nullptr);
    unlockBlock(nullptr);
    unassignExternalPointer(nullptr);
    free(nullptr);
}

// Just records the range; lockBlock() checks later that it lies in a kernel mapping. A block that
// already holds memory or a range is refused.
void tMemBlockReferenceBase::assignExternalPointer(void* address, std::uint64_t size, std::uint32_t, std::uint32_t,
                                                   std::int32_t* status) {
    if (qxdub::holdsError(status)) return;
    if (address == nullptr) {
        qxdub::report(status, qxdub::kNullArgument);
        return;
    }
    if (size == 0 || block_ != nullptr || external_ != nullptr) {
        qxdub::report(status, qxdub::kInvalidArgument);
        return;
    }
    external_ = address;
    externalSize_ = size;
}

void tMemBlockReferenceBase::lockBlock(std::int32_t* status) {
    if (qxdub::holdsError(status)) return;
    if (external_ == nullptr || locked_ || !qxbench::detail::liesInKernelMapping(external_, externalSize_)) {
        qxdub::report(status, qxdub::kInvalidArgument);
        return;
    }
    // The lock obtains no memory here, but it passes the allocation gate and is counted as an
    // allocation, which unlockBlock() gives back.
    if (!qxbench::detail::allocationMayProceed()) {
        qxdub::report(status, qxdub::kOutOfMemory);
        return;
    }
    qxbench::detail::allocationMade();
    locked_ = true;
}

void* tMemBlockReferenceBase::mapMemoryToUserMode(std::uint64_t size, std::uint64_t offset, std::int32_t* status) {
    if (qxdub::holdsError(status)) return nullptr;
    // Comparing size with externalSize_ - offset avoids a sum that could wrap; the offset test
    // before it keeps the subtraction from going below zero. With a range of 0x3000 and an offset
    // of 0x1000, sizes up to 0x2000 pass.
    if (!locked_ || userAddress_ != nullptr || size == 0 || offset > externalSize_ || size > externalSize_ - offset) {
        qxdub::report(status, qxdub::kInvalidArgument);
        return nullptr;
    }
    void* address = nullptr;
    if (qxbench::detail::allocationMayProceed())
        address = qxbench::detail::mapAliasView(static_cast<std::uint8_t*>(external_) + offset, size, &userView_,
                                                &userViewBytes_);
    if (address == nullptr) {
        qxdub::report(status, qxdub::kOutOfMemory);
        return nullptr;
    }
    qxbench::detail::allocationMade();
    // A set userAddress_ bars a second mapping until unmapMemoryFromUserMode() clears it.
    userAddress_ = address;
    std::lock_guard<std::mutex> guard(gUserLock);
    gUserMappings.push_back({tProcessUtility::getCurrentProcessId(), address, static_cast<std::size_t>(size)});
    return address;
}

void tMemBlockReferenceBase::unmapMemoryFromUserMode(std::int32_t*) {
    if (userAddress_ == nullptr) return;
    {
        // The entry leaves the list before the view is released, so userMappings() does not show
        // an address whose view is already gone.
        std::lock_guard<std::mutex> guard(gUserLock);
        std::erase_if(gUserMappings, [&](const qxbench::tUserMapping& m) { return m.address == userAddress_; });
    }
    qxbench::detail::releaseAliasView(userView_, userViewBytes_);
    qxbench::detail::allocationFreed();
    userAddress_ = nullptr;
    userView_ = nullptr;
    userViewBytes_ = 0;
}

void tMemBlockReferenceBase::unlockBlock(std::int32_t*) {
    if (!locked_) return;
    // The failure is reported, but the lock is still given up and its count returned.
    if (userAddress_ != nullptr) qxbench::reportFailure("a memory block unlocked while it is mapped into a process");
    qxbench::detail::allocationFreed();
    locked_ = false;
}

void tMemBlockReferenceBase::unassignExternalPointer(std::int32_t*) {
    if (external_ == nullptr) return;
    if (locked_) qxbench::reportFailure("a kernel range released while its block is locked");
    external_ = nullptr;
    externalSize_ = 0;
}

void tMemBlockReferenceBase::allocate(std::uint64_t size, std::uint32_t, std::uint32_t, std::int32_t* status) {
    if (qxdub::holdsError(status)) return;
    if (size == 0 || size > kMaxBlockSize || block_ != nullptr) {
        qxdub::report(status, qxdub::kInvalidArgument);
        return;
    }
    const std::uint64_t page = nQXWEP100_getPageSize();
    // aligned_alloc is given a whole number of pages: with 4096-byte pages, a size of 5000 becomes
    // 8192.
    const std::uint64_t rounded = (size + page - 1) / page * page;
    void* block = qxbench::detail::allocationMayProceed() ? std::aligned_alloc(page, rounded) : nullptr;
    if (block == nullptr) {
        qxdub::report(status, qxdub::kOutOfMemory);
        return;
    }
    qxbench::detail::allocationMade();
    // Clears the rounded size, including the tail past the requested bytes; the region registered
    // below covers the requested size alone.
    std::memset(block, 0, rounded);
    block_ = block;
    size_ = size;
    region_ = qxbench::registerRegion(block, size, nullptr, "page-locked block");
}

void* tMemBlockReferenceBase::getPageLockedPointer(std::int32_t* status) const {
    if (qxdub::holdsError(status)) return nullptr;
    if (block_ == nullptr) qxdub::report(status, qxdub::kInvalidArgument);
    return block_;
}

void tMemBlockReferenceBase::free(std::int32_t*) {
    if (block_ == nullptr) return;
    // Unregistered before the memory is freed, so the region never names memory that the heap may
    // hand out again.
    qxbench::unregisterRegion(region_);
    std::free(block_);
    qxbench::detail::allocationFreed();
    block_ = nullptr;
    size_ = 0;
    region_ = 0;
}
