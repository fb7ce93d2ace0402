/*
 * Hands out kernel heap memory, page lists and kernel mappings against a status record. Calls that
 * take a status return null at once when it already holds an error, so a caller can chain several
 * and check at the end. The two releasing calls take no status and ignore a null address, so
 * cleanup can run after a failure too.
 */
#include "qxadub/quarks/memory.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/wep/wepMemory.h>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXVEXOR100::nQXADUB000 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxadub/quarks/memory");

bool alignmentDividesPage(std::uint64_t alignment) {
    // The zero test must come first, as it keeps the remainder from dividing by zero.
    return alignment != 0 && nQXWEP100_getPageSize() % alignment == 0;
}

}  // namespace

void* allocateKernelMemory(std::size_t bytes, nQXADUBS100::tStatus& status) {
    if (status.isFatal()) return nullptr;
    void* memory = nQXWEP100_malloc(bytes);
    if (memory == nullptr) kSource.report(status, nStatusCode::kALResourceFailure, 594);
    return memory;
}

void freeKernelMemory(void* memory) {
    if (memory != nullptr) nQXWEP100_free(memory);
}

nQXWEP_tPageList* createPageList(std::uint64_t pages, std::uint32_t flags, std::uint64_t alignment,
                                 nQXADUBS100::tStatus& status) {
    if (status.isFatal()) return nullptr;
    if (!alignmentDividesPage(alignment)) {
        kSource.report(status, nStatusCode::kALInvalidArgument, 721);
        return nullptr;
    }
    nQXWEP_tPageList* list = nQXWEP220_tPageList_createFromAllocation(pages, flags);
    if (list == nullptr) kSource.report(status, nStatusCode::kALResourceFailure, 893);
    return list;
}

nQXWEP_tPageList* createPageListOnNode(std::uint64_t pages, std::uint32_t flags, std::uint32_t node,
                                       std::uint64_t alignment, nQXADUBS100::tStatus& status) {
    if (status.isFatal()) return nullptr;
    if (!alignmentDividesPage(alignment)) {
        kSource.report(status, nStatusCode::kALInvalidArgument, 923);
        return nullptr;
    }
    nQXWEP_tPageList* list = nQXWEP1_tPageList_createFromAllocationNUMA(pages, flags, node);
    if (list == nullptr) kSource.report(status, nStatusCode::kALResourceFailure, 1002);
    return list;
}

void* mapPageListToKernel(const tPageList& pages, nQXADUBS100::tStatus& status) {
    if (status.isFatal()) return nullptr;
    const std::uint64_t pageSize = nQXWEP100_getPageSize();
    const std::uint64_t inPage = pages.offset % pageSize;
    // Rounds up to whole pages, counting the bytes skipped in the first one. With 4096-byte pages,
    // offset 5000 and size 4000, inPage is 904 and the count is 8999 / 4096 = 2, starting at page
    // 1.
    const std::uint64_t pageCount = (pages.size + inPage + pageSize - 1) / pageSize;
    auto* mapped =
        static_cast<std::uint8_t*>(nQXWEP220_tPageList_mapToKernel(pages.handle, pages.offset / pageSize, pageCount));
    if (mapped == nullptr) {
        kSource.report(status, nStatusCode::kALResourceFailure, 1224);
        return nullptr;
    }
    return mapped + inPage;
}

void unmapPageListFromKernel(const tPageList& pages, void* bufferAddress) {
    if (bufferAddress == nullptr) return;
    // Rebuilds the page-aligned address that the mapping call returned, so pages.offset must be
    // the same as when it was mapped.
    const std::uint64_t inPage = pages.offset % nQXWEP100_getPageSize();
    nQXWEP220_tPageList_unmapFromKernel(pages.handle, static_cast<std::uint8_t*>(bufferAddress) - inPage);
}

}  // namespace nQXVEXOR100::nQXADUB000
