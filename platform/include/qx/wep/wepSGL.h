// Kernel abstraction layer: scatter-gather lists of a PCI device over page lists.
#pragma once

#include <qx/wep/wepPageList.h>

#include <cstdint>

extern "C" {
typedef struct nQXWEP_tSGL nQXWEP_tSGL;

// Result codes of map besides 0.
enum {
    nQXWEP_kSGLBadArgument = -51009,     // no list, no page list, or a range that is empty or outside the pages
    nQXWEP_kSGLTooManySegments = -51352  // the range needs more segments than the list has entries
};

// A list with room for that many segments, for the device (null: none); null on failure.
nQXWEP_tSGL* nQXWEP220_tSGL_createForPCI(void* device, std::uint64_t entries);
void nQXWEP220_tSGL_destroy(nQXWEP_tSGL* list);

// Describes [offset, offset + size) of the page list as bus segments, one per contiguous run of
// pages, and restarts the iteration. Returns 0 or a negative kernel code (then no segment).
std::int32_t nQXWEP220_tSGL_map(nQXWEP_tSGL* list, const nQXWEP_tPageList* pages, std::uint64_t offset,
                                std::uint64_t size, bool fromDevice);
void nQXWEP220_tSGL_unmap(nQXWEP_tSGL* list);
// Make the memory visible to the device before a transfer, and to the processor after one (of the
// given number of bytes). Host memory is coherent here.
void nQXWEP220_tSGL_prepareForDMA(nQXWEP_tSGL* list);
void nQXWEP220_tSGL_completeDMA(nQXWEP_tSGL* list, std::uint64_t bytes);

std::uint64_t nQXWEP220_tSGL_numSegments(const nQXWEP_tSGL* list);
// Restarts the iteration at the first segment. The getters describe the current segment (0 past the
// last one); nextSegment moves to the following one.
void nQXWEP220_tSGL_iterate(nQXWEP_tSGL* list);
std::uint64_t nQXWEP220_tSGL_getSegmentAddress(const nQXWEP_tSGL* list);
std::uint64_t nQXWEP220_tSGL_getSegmentSize(const nQXWEP_tSGL* list);
void nQXWEP220_tSGL_nextSegment(nQXWEP_tSGL* list);
}
