/*
 * Owns one page allocation from the kernel layer and at most one kernel mapping of it. A nonzero
 * requestedSize_ marks the list as allocated, and mapping_ is non-null exactly while the mapping
 * exists. allocate fills the list, mapToKernel and getPhysicalAddress give the processor's and the
 * bus's view of it, and destroy undoes the mapping before it frees the pages.
 */
#include "qxkdx3/tKDX3PageList.h"

#include "qxkdx3/tStatusWrangler.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/wep/wepMemory.h>
#include <qx/wep/wepPageList.h>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXKDX3100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/tKDX3PageList");
constexpr std::uint32_t kKernelFlagsAdded = 4;

}  // namespace

tKDX3PageList::tKDX3PageList() : pages_(), requestedSize_(0), mapping_(nullptr) {}

// A fresh status is used because destroy returns at once on a fatal one, which would leave the
// pages allocated.
tKDX3PageList::~tKDX3PageList() {
    nQXHLOG100::tStatus2 local;
    destroy(local);
}

void tKDX3PageList::allocate(std::uint64_t size, bool force, nQXHLOG100::tStatus2& status,
                             std::uint32_t kernelFlags) {
    if (status.isFatal()) return;
    if (requestedSize_ != 0) {
        if (!force) {
            kSource.report(status, nStatusCode::kPageListError, 49);
            return;
        }
        destroy(status);
    }
    tStatusWrangler wrangler(&status);
    pages_ = {};
    const std::uint64_t pageSize = nQXWEP100_getPageSize();
    // Rounds up without adding to size first, so a very large size cannot overflow. With 4096-byte
    // pages, a size of 5000 gives 2 pages: pages_.size becomes 8192 while getSize returns 5000.
    const std::uint64_t pageCount = size / pageSize + (size % pageSize != 0 ? 1 : 0);
    pages_.handle = nQXWEP220_tPageList_createFromAllocation(pageCount, kernelFlags | kKernelFlagsAdded);
    if (pages_.handle == nullptr) wrangler.record().setCode(nStatusCode::kALResourceFailure, "", "", 0);
    else pages_.size = pageCount * pageSize;
    if (!wrangler.isFatal()) requestedSize_ = size;
}

void tKDX3PageList::destroy(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    // Unmapping needs the handle and offset in pages_, so it must come before they are cleared.
    unmapFromKernel();
    requestedSize_ = 0;
    nQXWEP220_tPageList_destroy(pages_.handle);
    pages_ = {};
}

void* tKDX3PageList::mapToKernel(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return nullptr;
    if (mapping_ != nullptr) return mapping_;
    const std::uint64_t pageSize = nQXWEP100_getPageSize();
    // The mask works because page sizes are powers of two. Only whole pages can be mapped: with
    // 0x1000-byte pages, an offset of 0x1800 and a size of 0x1000, two pages are mapped from page
    // 1, and the returned address lies 0x800 into the first.
    const std::uint64_t inPage = pages_.offset & (pageSize - 1);
    void* address = nullptr;
    if (pages_.handle != nullptr)
        address = nQXWEP220_tPageList_mapToKernel(pages_.handle, pages_.offset / pageSize,
                                                  (pages_.size + inPage + pageSize - 1) / pageSize);
    if (address == nullptr) {
        tStatusWrangler wrangler(&status);
        wrangler.record().setCode(nStatusCode::kALResourceFailure, "", "", 0);
        wrangler.merge();
        return nullptr;
    }
    mapping_ = static_cast<std::uint8_t*>(address) + inPage;
    return mapping_;
}

void tKDX3PageList::unmapFromKernel() {
    if (mapping_ == nullptr) return;
    // The mapping began at the start of the buffer's first page.
    const std::uint64_t inPage = pages_.offset & (nQXWEP100_getPageSize() - 1);
    nQXWEP220_tPageList_unmapFromKernel(pages_.handle, static_cast<std::uint8_t*>(mapping_) - inPage);
    mapping_ = nullptr;
}

// The offset counts from the buffer's start, so pages_.offset is added for the kernel call. The
// check against pages_.size also keeps the subtraction below from wrapping: at offset 0x1800 of
// 0x2000 bytes, a longer run is cut to 0x800.
tKDX3PageList::tPhysicalRange tKDX3PageList::getPhysicalAddress(std::uint64_t offset) const {
    tPhysicalRange range{0, 0};
    if (pages_.handle == nullptr || offset >= pages_.size) return range;
    nQXWEP220_tPageList_getPhysicalAddress(pages_.handle, offset + pages_.offset, &range.address, &range.length);
    // Never past the allocated pages.
    if (range.length > pages_.size - offset) range.length = pages_.size - offset;
    return range;
}

}  // namespace nQXKDX3100
