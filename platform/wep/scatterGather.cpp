// Scatter-gather lists: the bus segments of a byte range of a page list, one per contiguous run.
// Host memory needs no translation for a device here, so the device and the direction change nothing.
#include "../bench/allocationFaults.h"
#include "kernelBench.h"
#include "pageListInternal.h"

#include <qx/bench/kernelLayer.h>
#include <qx/wep/wepSGL.h>

#include <algorithm>
#include <atomic>
#include <new>
#include <vector>

namespace {
constexpr std::uint64_t kMaxEntries = 1u << 20;
// Holds the code the next map is to fail with, 0 for none; the map that reads it also resets it.
std::atomic<std::int32_t> gNextMapFault{0};

struct tSegment {
    std::uint64_t address;
    std::uint64_t size;
};
}  // namespace

struct nQXWEP_tSGL {
    // Kept apart from the vector's own capacity, since reserve may provide more room than was
    // asked for.
    std::uint64_t capacity;
    std::vector<tSegment> segments;  // room for capacity entries, reserved at creation
    std::uint64_t current;
};

extern "C" {

// An entry count of 0 is accepted, but such a list has no room for even one segment. The
// allocation is counted only once the list exists, and nQXWEP220_tSGL_destroy takes that count
// back.
nQXWEP_tSGL* nQXWEP220_tSGL_createForPCI(void* device, std::uint64_t entries) {
    if (entries > kMaxEntries) return nullptr;
    if (!qxbench::detail::allocationMayProceed()) return nullptr;
    auto* list = new (std::nothrow) nQXWEP_tSGL{entries, {}, 0};
    if (list == nullptr) return nullptr;
    list->segments.reserve(entries);
    qxbench::detail::allocationMade();
    return list;
}

void nQXWEP220_tSGL_destroy(nQXWEP_tSGL* list) {
    if (list == nullptr) return;
    delete list;
    qxbench::detail::allocationFreed();
}

// Walks the range one contiguous run at a time and stores a segment for each. For offset 1000 and
// size 6000, runs of 3096 and then 8192 bytes give segments of 3096 and 2904.
std::int32_t nQXWEP220_tSGL_map(nQXWEP_tSGL* list, const nQXWEP_tPageList* pages, std::uint64_t offset,
                                std::uint64_t size, bool fromDevice) {
    if (list == nullptr) return nQXWEP_kSGLBadArgument;
    // Emptied before any check, so a failed map leaves no segments of an earlier one behind.
    list->segments.clear();
    list->current = 0;
    if (const std::int32_t fault = gNextMapFault.exchange(0)) return fault;
    const std::uint64_t bytes = qxbench::detail::pageListBytes(pages);
    // Comparing size with the bytes left avoids the sum offset + size, which could wrap. The
    // offset test has to come first, or the subtraction itself could wrap.
    if (size == 0 || offset >= bytes || size > bytes - offset) return nQXWEP_kSGLBadArgument;
    for (std::uint64_t at = offset; at < offset + size;) {
        std::uint64_t address = 0;
        std::uint64_t contiguous = 0;
        nQXWEP220_tPageList_getPhysicalAddress(pages, at, &address, &contiguous);
        // Tested before the push, so the vector stays within its reserved room. A list that runs
        // out is emptied rather than left with part of the range.
        if (list->segments.size() == list->capacity) {
            list->segments.clear();
            return nQXWEP_kSGLTooManySegments;
        }
        // The last run may reach past the range, so it is clipped to what remains.
        const std::uint64_t piece = std::min(contiguous, offset + size - at);
        list->segments.push_back({address, piece});
        at += piece;
    }
    return 0;
}

void nQXWEP220_tSGL_unmap(nQXWEP_tSGL* list) {
    if (list == nullptr) return;
    list->segments.clear();
    list->current = 0;
}

void nQXWEP220_tSGL_prepareForDMA(nQXWEP_tSGL*) {}
void nQXWEP220_tSGL_completeDMA(nQXWEP_tSGL*, std::uint64_t) {}

std::uint64_t nQXWEP220_tSGL_numSegments(const nQXWEP_tSGL* list) {
    return list != nullptr ? list->segments.size() : 0;
}

void nQXWEP220_tSGL_iterate(nQXWEP_tSGL* list) {
    if (list != nullptr) list->current = 0;
}

std::uint64_t nQXWEP220_tSGL_getSegmentAddress(const nQXWEP_tSGL* list) {
    return list != nullptr && list->current < list->segments.size() ? list->segments[list->current].address : 0;
}

std::uint64_t nQXWEP220_tSGL_getSegmentSize(const nQXWEP_tSGL* list) {
    return list != nullptr && list->current < list->segments.size() ? list->segments[list->current].size : 0;
}

// Stops at one past the last segment, where both getters return 0; nQXWEP220_tSGL_iterate goes
// back to the first.
void nQXWEP220_tSGL_nextSegment(nQXWEP_tSGL* list) {
    if (list != nullptr && list->current < list->segments.size()) ++list->current;
}
}

void qxbench::failNextSGLMap(std::int32_t kernelCode) { gNextMapFault = kernelCode; }
void qxbench::detail::resetSGLSwitches() { gNextMapFault = 0; }
