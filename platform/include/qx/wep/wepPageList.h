// Kernel abstraction layer: page lists, the pages of DMA buffers, with their bus addresses and
// kernel mappings.
#pragma once

#include <cstdint>

extern "C" {
typedef struct nQXWEP_tPageList nQXWEP_tPageList;

// Flag of the page allocations: every page lies below 4 GB (for boards that address only 32 bits).
// Other flag bits are accepted and change nothing here.
enum { nQXWEP_kPagesBelow4G = 2 };

// A list of that many zero-filled pages; null when no pages could be had. The NUMA form takes the
// node the pages should come from.
nQXWEP_tPageList* nQXWEP220_tPageList_createFromAllocation(std::uint64_t pages, std::uint32_t flags);
nQXWEP_tPageList* nQXWEP1_tPageList_createFromAllocationNUMA(std::uint64_t pages, std::uint32_t flags,
                                                             std::uint32_t node);
// Frees the list; null is allowed. Its kernel mappings should be gone by then.
void nQXWEP220_tPageList_destroy(nQXWEP_tPageList* list);

// Bus address of the byte at the given offset of the list, and the number of bytes from there that
// are contiguous on the bus (up to the end of the list). Returns 0, or a negative code (address and
// length 0) when the offset lies outside the list.
std::int32_t nQXWEP220_tPageList_getPhysicalAddress(const nQXWEP_tPageList* list, std::uint64_t offset,
                                                    std::uint64_t* physicalAddress, std::uint64_t* contiguousBytes);

// Maps pages [firstPage, firstPage + pageCount) into the kernel, contiguously; null on failure.
// Every mapping has its own address and ends with unmapFromKernel at that address.
void* nQXWEP220_tPageList_mapToKernel(nQXWEP_tPageList* list, std::uint64_t firstPage, std::uint64_t pageCount);
void nQXWEP220_tPageList_unmapFromKernel(nQXWEP_tPageList* list, void* address);
// A short-lived mapping of one page (never fails for a page of the list); ends with
// unmapOnePageFromKernel of the same page.
void* nQXWEP220_tPageList_mapOnePageToKernel(nQXWEP_tPageList* list, std::uint64_t page);
void nQXWEP220_tPageList_unmapOnePageFromKernel(nQXWEP_tPageList* list, std::uint64_t page);

// Nonzero when the machine has memory above 4 GB.
std::int32_t nQXWEP200_isAddressableMemOver4G(void);
}
