// The abstraction layer's road to kernel memory: small kernel objects, the pages of DMA buffers and
// their kernel mappings. Each call reports its failure into the layer's status record.
#pragma once

#include "qxadub/protons/dma/tPageList.h"
#include "qxadub/protons/status/tStatus.h"

#include <qx/wep/wepPageList.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

// Kernel heap memory for a small object; null (and -52000) when there is none, or at once when the
// status holds an error.
void* allocateKernelMemory(std::size_t bytes, nQXADUBS100::tStatus& status);
void freeKernelMemory(void* memory);

// A kernel-layer list of whole pages. The alignment must divide the page size (-52005); no pages
// give -52000. Null at once when the status holds an error.
nQXWEP_tPageList* createPageList(std::uint64_t pages, std::uint32_t flags, std::uint64_t alignment,
                                 nQXADUBS100::tStatus& status);
// The same, with the pages taken from a NUMA node.
nQXWEP_tPageList* createPageListOnNode(std::uint64_t pages, std::uint32_t flags, std::uint32_t node,
                                       std::uint64_t alignment, nQXADUBS100::tStatus& status);

// Maps the pages of the buffer into the kernel and returns the address of its first byte; null (and
// -52000) when the mapping fails. Undo with unmapPageListFromKernel at the address returned.
void* mapPageListToKernel(const tPageList& pages, nQXADUBS100::tStatus& status);
void unmapPageListFromKernel(const tPageList& pages, void* bufferAddress);

}  // namespace nQXVEXOR100::nQXADUB000
