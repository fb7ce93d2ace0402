// Page-locked blocks: page-aligned host memory behind the allocation gate, registered as a plain
// mapped region while held.
#include "../bench/allocationFaults.h"
#include "statusCode.h"

#include <qx/bench/testbench.h>
#include <qx/dub/memBlock.h>
#include <qx/wep/wepMemory.h>

#include <cstdlib>
#include <cstring>

namespace {
constexpr std::uint64_t kMaxBlockSize = std::uint64_t{1} << 30;
}

tMemBlockReferenceBase::~tMemBlockReferenceBase() {
    free(nullptr);
}

void tMemBlockReferenceBase::allocate(std::uint64_t size, std::uint32_t, std::uint32_t,
                                      std::int32_t* status) {
    if (qxdub::holdsError(status)) return;
    if (size == 0 || size > kMaxBlockSize || block_ != nullptr) {
        qxdub::report(status, qxdub::kInvalidArgument);
        return;
    }
    const std::uint64_t page = nQXWEP100_getPageSize();
    const std::uint64_t rounded = (size + page - 1) / page * page;
    void* block = qxbench::detail::allocationMayProceed() ? std::aligned_alloc(page, rounded) : nullptr;
    if (block == nullptr) {
        qxdub::report(status, qxdub::kOutOfMemory);
        return;
    }
    qxbench::detail::allocationMade();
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
    qxbench::unregisterRegion(region_);
    std::free(block_);
    qxbench::detail::allocationFreed();
    block_ = nullptr;
    size_ = 0;
    region_ = 0;
}
