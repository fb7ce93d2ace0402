// Page lists. The pages of a list live in one host memory file: the bench sees them there at their
// bus addresses (dmaRead/dmaWrite), and every kernel mapping is a fresh view of the same file, so a
// mapping has its own address and an access after its unmap cannot pass unnoticed. Bus addresses are
// made up: runs of pages that are contiguous on the bus, with gaps, in a pattern the bench steers.
// Small lists are made and torn down often (a scatter-gather chain takes a block per few links), so
// a destroyed small list is kept whole for the next list of that size, as a kernel keeps its page
// descriptors: its host memory with a kernel mapping of all its pages, the room of its records and
// its entries in the bus registry. The pages are zeroed again, and the kept mapping is poisoned for
// the address sanitizer while nobody holds it, so an access after its unmap is still caught there.
// A list destroyed while a user mapping of its pages is in place leaves the bus at once but keeps
// its pages, as kernel page references do, until the last such mapping is released.
#include "../bench/allocationFaults.h"
#include "../statusCodes.h"
#include "kernelBench.h"
#include "pageListInternal.h"

#include <qx/bench/kernelLayer.h>
#include <qx/bench/testbench.h>
#include <qx/wep/wepMemory.h>
#include <qx/wep/wepPageList.h>

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr std::int32_t kOutsideTheList = qxstatus::kKernelInvalidArgument;
constexpr std::uint64_t kMaxPages = 65536;  // 256 MB per list is more than any buffer here needs
constexpr std::uint64_t kLowStart = 0x10000000;
constexpr std::uint64_t kHighStart = 0x100000000;  // 4 GB
const std::vector<std::uint32_t> kDefaultRuns = {3, 1, 2};
// Host memory of destroyed lists of at most this many pages is kept, for as many lists.
constexpr std::uint64_t kKeptPagesPerList = 16;
constexpr std::size_t kKeptLists = 64;

std::uint64_t pageBytes() { return nQXWEP100_getPageSize(); }

struct tRunRef {
    nQXWEP_tPageList* list;
    std::size_t run;
};
using tRunsByBus = std::map<std::uint64_t, tRunRef>;  // keyed by a run's first bus address

struct tRun {
    std::uint64_t firstPage;
    std::uint64_t pages;
    std::uint64_t busAddress;
    tRunsByBus::iterator entry;  // the run's entry in the bus registry, for its removal
};

struct tMapping {
    std::uint8_t* address;
    std::uint64_t firstPage;
    std::uint64_t pages;
    std::uint64_t regionToken;
    bool onePage;  // from mapOnePageToKernel: never fails and is not counted as an allocation
};

// The host memory behind a list.
struct tBacking {
    int file = -1;
    std::uint8_t* memory = nullptr;  // all pages in list order, as the bus sees them
    std::uint64_t pages = 0;
    std::uint8_t* spareView = nullptr;  // an unmapped kernel mapping of all pages, kept for the next one
};

}  // namespace

struct nQXWEP_tPageList {
    std::uint64_t pages;
    std::uint32_t flags;
    std::int64_t numaNode;
    tBacking backing;
    std::vector<tRun> runs;  // in list order, from page 0 on without gaps
    std::vector<tMapping> mappings;
    std::size_t userViews = 0;  // alias views (user mappings) of the pages in place
    bool destroyed = false;     // destroyed while user views were in place: freed at the last one
    bool inKeep = false;        // freed and kept for the next list of its size: no caller holds it
    // A small list's registry entries, taken out at its destroy, for its runs when it is used again.
    std::vector<tRunsByBus::node_type> spareEntries;
};

namespace {

std::mutex gLock;
tRunsByBus gRunsByBus;
std::vector<std::uint32_t> gRunPattern = kDefaultRuns;
bool gAbove4G = false;
bool gMemOver4G = false;
std::optional<std::uint64_t> gPlaceNextAt;
std::uint64_t gNextLow = kLowStart;
std::uint64_t gNextHigh = kHighStart;
// The kept lists; never destroyed, so that they stay reachable to the end of the process.
std::vector<nQXWEP_tPageList*>& gKeptLists = *new std::vector<nQXWEP_tPageList*>();
std::map<const void*, nQXWEP_tPageList*> gAliasViews;  // an alias view's base → the list it shows

std::uint64_t runEnd(const tRunRef& ref) {
    const tRun& run = ref.list->runs[ref.run];
    return run.busAddress + run.pages * pageBytes();
}

// The registry entry of the run placed last, while no entry has been taken out since: placement goes
// on behind it, so the run after it tells at once whether the next place is free, with no look-up
// in the registry.
tRunsByBus::iterator gLastPlaced;
bool gLastPlacedValid = false;

// The entry behind the last placed run when that run lies wholly before start and the entry (a run
// or the end) starts at or beyond end; none when the registry must be looked up.
std::optional<tRunsByBus::iterator> freeBehindLastPlaced(std::uint64_t start, std::uint64_t end) {
    if (!gLastPlacedValid || gLastPlaced->first >= start || runEnd(gLastPlaced->second) > start) return std::nullopt;
    const auto next = std::next(gLastPlaced);
    if (next != gRunsByBus.end() && next->first < end) return std::nullopt;
    return next;
}

// The end of a live run that overlaps [start, start + bytes), or 0 when none does. Runs never
// overlap, so only the last run that starts before the range's end can.
std::uint64_t overlappingRunEnd(std::uint64_t start, std::uint64_t bytes) {
    // Placement mostly goes on behind the last live run, or behind the run placed last.
    if (gRunsByBus.empty() || runEnd(gRunsByBus.rbegin()->second) <= start) return 0;
    if (freeBehindLastPlaced(start, start + bytes)) return 0;
    auto it = gRunsByBus.lower_bound(start + bytes);
    if (it == gRunsByBus.begin()) return 0;
    const std::uint64_t end = runEnd(std::prev(it)->second);
    return end > start ? end : 0;
}

// Lays the list's pages out in runs from the cursor on, one free page between runs, and registers
// the runs. A run that would end beyond limit starts over at kLowStart, where the pages of destroyed
// lists left room. Returns the cursor after the last run.
std::uint64_t placeRuns(nQXWEP_tPageList* list, std::uint64_t cursor, std::uint64_t limit) {
    std::uint64_t page = 0;
    for (std::size_t i = 0; page < list->pages; ++i) {
        std::uint64_t length = gRunPattern.empty() ? list->pages : gRunPattern[i % gRunPattern.size()];
        length = std::clamp<std::uint64_t>(length, 1, list->pages - page);
        const std::uint64_t bytes = length * pageBytes();
        for (int pass = 0; pass < 2; ++pass) {
            while (const std::uint64_t end = overlappingRunEnd(cursor, bytes)) cursor = end + pageBytes();
            if (cursor + bytes <= limit) break;
            cursor = kLowStart;
        }
        // The entry goes in front of the first run that starts behind the cursor.
        tRunsByBus::iterator hint;
        if (gRunsByBus.empty() || gRunsByBus.rbegin()->first < cursor) hint = gRunsByBus.end();
        else if (const auto behind = freeBehindLastPlaced(cursor, cursor + 1)) hint = *behind;
        else hint = gRunsByBus.lower_bound(cursor);
        const tRunRef ref{list, list->runs.size()};
        tRunsByBus::iterator entry;
        if (list->spareEntries.empty()) {
            entry = gRunsByBus.emplace_hint(hint, cursor, ref);
        } else {
            tRunsByBus::node_type spare = std::move(list->spareEntries.back());
            list->spareEntries.pop_back();
            spare.key() = cursor;
            spare.mapped() = ref;
            entry = gRunsByBus.insert(hint, std::move(spare));
        }
        gLastPlaced = entry;
        gLastPlacedValid = true;
        list->runs.push_back({page, length, cursor, entry});
        page += length;
        cursor += bytes + pageBytes();
    }
    return cursor;
}

void poison(std::uint8_t* view, std::uint64_t pages) { ASAN_POISON_MEMORY_REGION(view, pages * pageBytes()); }
void unpoison(std::uint8_t* view, std::uint64_t pages) { ASAN_UNPOISON_MEMORY_REGION(view, pages * pageBytes()); }

// A kernel mapping of all pages of a small list is kept on its unmap for the list's next one.
bool keepsItsViews(const nQXWEP_tPageList* list) { return list->pages <= kKeptPagesPerList; }
bool isWholeListView(const nQXWEP_tPageList* list, const tMapping& mapping) {
    return !mapping.onePage && mapping.firstPage == 0 && mapping.pages == list->pages;
}

void dropMapping(const tMapping& mapping) {
    qxbench::unregisterRegion(mapping.regionToken);
    munmap(mapping.address, mapping.pages * pageBytes());
    if (!mapping.onePage) qxbench::detail::allocationFreed();
}

// Unmaps the mapping; a whole-list view of a small list stays behind as its spare view.
void releaseMapping(nQXWEP_tPageList* list, const tMapping& mapping) {
    if (!isWholeListView(list, mapping) || !keepsItsViews(list) || list->backing.spareView != nullptr) {
        dropMapping(mapping);
        return;
    }
    qxbench::unregisterRegion(mapping.regionToken);
    poison(mapping.address, mapping.pages);
    list->backing.spareView = mapping.address;
    qxbench::detail::allocationFreed();
}

void* addMapping(nQXWEP_tPageList* list, std::uint64_t firstPage, std::uint64_t pages, bool onePage) {
    const std::uint64_t bytes = pages * pageBytes();
    std::uint8_t* address = nullptr;
    if (!onePage && firstPage == 0 && pages == list->pages && list->backing.spareView != nullptr) {
        address = list->backing.spareView;
        list->backing.spareView = nullptr;
        unpoison(address, pages);
    } else {
        void* view = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, list->backing.file,
                          static_cast<off_t>(firstPage * pageBytes()));
        if (view == MAP_FAILED) return nullptr;
        address = static_cast<std::uint8_t*>(view);
    }
    const std::uint64_t token = qxbench::registerRegion(address, bytes, nullptr, "kernel mapping of a page list");
    list->mappings.push_back({address, firstPage, pages, token, onePage});
    return address;
}

bool pagesInList(const nQXWEP_tPageList* list, std::uint64_t firstPage, std::uint64_t pages, const char* call) {
    if (list != nullptr && pages != 0 && firstPage < list->pages && pages <= list->pages - firstPage) return true;
    qxbench::reportFailure("%s of pages [%llu, +%llu) outside the page list", call,
                           static_cast<unsigned long long>(firstPage), static_cast<unsigned long long>(pages));
    return false;
}

// A fresh file of that many pages, with a view of all of them.
bool makeBacking(std::uint64_t pages, tBacking& backing) {
    const std::uint64_t bytes = pages * pageBytes();
    backing.pages = pages;
    backing.file = memfd_create("qx-pages", MFD_CLOEXEC);
    void* memory = MAP_FAILED;
    if (backing.file >= 0 && ftruncate(backing.file, static_cast<off_t>(bytes)) == 0)
        memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, backing.file, 0);
    if (memory == MAP_FAILED) {
        if (backing.file >= 0) close(backing.file);
        backing = tBacking{};
        return false;
    }
    backing.memory = static_cast<std::uint8_t*>(memory);
    return true;
}

void releaseBacking(const tBacking& backing) {
    if (backing.spareView != nullptr) {
        unpoison(backing.spareView, backing.pages);
        munmap(backing.spareView, backing.pages * pageBytes());
    }
    munmap(backing.memory, backing.pages * pageBytes());
    close(backing.file);
}

// A kept list of that many pages, taken out of the keep; null when there is none. Call with gLock held.
nQXWEP_tPageList* takeKeptList(std::uint64_t pages) {
    const auto kept = std::find_if(gKeptLists.begin(), gKeptLists.end(),
                                   [&](const nQXWEP_tPageList* list) { return list->pages == pages; });
    if (kept == gKeptLists.end()) return nullptr;
    nQXWEP_tPageList* list = *kept;
    *kept = gKeptLists.back();
    gKeptLists.pop_back();
    list->inKeep = false;
    return list;
}

nQXWEP_tPageList* createList(std::uint64_t pages, std::uint32_t flags, std::int64_t numaNode) {
    if (pages == 0 || pages > kMaxPages) return nullptr;
    if (!qxbench::detail::allocationMayProceed()) return nullptr;
    std::unique_lock<std::mutex> guard(gLock);
    nQXWEP_tPageList* list = takeKeptList(pages);
    const bool kept = list != nullptr;
    if (kept) {
        list->flags = flags;
        list->numaNode = numaNode;
    } else {
        // The host's file and mapping are made without the lock.
        guard.unlock();
        list = new (std::nothrow) nQXWEP_tPageList{pages, flags, numaNode, {}, {}, {}, 0, false, false, {}};
        if (list == nullptr) return nullptr;
        if (!makeBacking(pages, list->backing)) {
            delete list;
            return nullptr;
        }
        guard.lock();
    }
    if (gPlaceNextAt) {
        placeRuns(list, *gPlaceNextAt, ~std::uint64_t{0});
        gPlaceNextAt.reset();
    } else if (gAbove4G && (flags & nQXWEP_kPagesBelow4G) == 0) {
        gNextHigh = placeRuns(list, gNextHigh, ~std::uint64_t{0});
    } else {
        gNextLow = placeRuns(list, gNextLow, kHighStart);
    }
    qxbench::detail::allocationMade();
    guard.unlock();
    // Kept pages are zeroed again without the lock: nobody knows the list before it is returned.
    if (kept) std::memset(list->backing.memory, 0, pages * pageBytes());
    return list;
}

// Calls copy(host memory, bytes) for each piece of [busAddress, busAddress + bytes) in bus order,
// after making sure that the whole range lies in live pages. Call with gLock held.
template <typename tCopy> bool walkBus(std::uint64_t busAddress, std::size_t bytes, const char* what, tCopy copy) {
    for (int pass = 0; pass < 2; ++pass) {
        std::uint64_t at = busAddress;
        std::uint64_t left = bytes;
        while (left != 0) {
            auto it = gRunsByBus.upper_bound(at);
            const tRun* run = nullptr;
            if (it != gRunsByBus.begin()) run = &std::prev(it)->second.list->runs[std::prev(it)->second.run];
            const std::uint64_t runEnd = run != nullptr ? run->busAddress + run->pages * pageBytes() : 0;
            if (run == nullptr || at >= runEnd) {
                qxbench::reportFailure("%s of %zu bytes at bus address 0x%llx: 0x%llx is in no page list", what,
                                       bytes, static_cast<unsigned long long>(busAddress),
                                       static_cast<unsigned long long>(at));
                return false;
            }
            const std::uint64_t piece = std::min(left, runEnd - at);
            if (pass == 1) {
                nQXWEP_tPageList* list = std::prev(it)->second.list;
                copy(list->backing.memory + run->firstPage * pageBytes() + (at - run->busAddress), piece);
            }
            at += piece;
            left -= piece;
        }
    }
    return true;
}

// Keeps a small list whole for the next list of its size, while there is room, or gives its pages
// back to the host and deletes it. Its runs and mappings are gone by then. Call with gLock held.
void freeList(nQXWEP_tPageList* list) {
    qxbench::detail::allocationFreed();
    if (list->pages <= kKeptPagesPerList && gKeptLists.size() < kKeptLists) {
        list->userViews = 0;
        list->destroyed = false;
        list->inKeep = true;
        gKeptLists.push_back(list);
        return;
    }
    releaseBacking(list->backing);
    delete list;
}

}  // namespace

extern "C" {

nQXWEP_tPageList* nQXWEP220_tPageList_createFromAllocation(std::uint64_t pages, std::uint32_t flags) {
    return createList(pages, flags, -1);
}

nQXWEP_tPageList* nQXWEP1_tPageList_createFromAllocationNUMA(std::uint64_t pages, std::uint32_t flags,
                                                             std::uint32_t node) {
    return createList(pages, flags, node);
}

void nQXWEP220_tPageList_destroy(nQXWEP_tPageList* list) {
    if (list == nullptr) return;
    std::lock_guard<std::mutex> guard(gLock);
    // A kept list is no caller's: a second destroy would put it into the keep twice.
    if (list->inKeep) {
        qxbench::reportFailure("page list destroyed twice");
        return;
    }
    if (!list->mappings.empty())
        qxbench::reportFailure("page list destroyed with %zu kernel mappings in place", list->mappings.size());
    for (const tMapping& mapping : list->mappings) dropMapping(mapping);
    list->mappings.clear();
    // A small list keeps its entries for its next use.
    gLastPlacedValid = false;
    for (const tRun& run : list->runs) {
        if (list->pages <= kKeptPagesPerList) list->spareEntries.push_back(gRunsByBus.extract(run.entry));
        else gRunsByBus.erase(run.entry);
    }
    list->runs.clear();
    if (list->userViews != 0) {
        // A process still maps the pages: they stay until its last mapping goes.
        list->destroyed = true;
        return;
    }
    freeList(list);
}

std::int32_t nQXWEP220_tPageList_getPhysicalAddress(const nQXWEP_tPageList* list, std::uint64_t offset,
                                                    std::uint64_t* physicalAddress, std::uint64_t* contiguousBytes) {
    std::uint64_t address = 0;
    std::uint64_t length = 0;
    std::int32_t result = kOutsideTheList;
    if (list != nullptr && offset < list->pages * pageBytes()) {
        // The last run that starts at or before the page: runs cover the list from page 0 on.
        const std::uint64_t page = offset / pageBytes();
        const auto after = std::upper_bound(list->runs.begin(), list->runs.end(), page,
                                            [](std::uint64_t p, const tRun& run) { return p < run.firstPage; });
        const tRun& run = *std::prev(after);
        address = run.busAddress + (offset - run.firstPage * pageBytes());
        length = (run.firstPage + run.pages) * pageBytes() - offset;
        result = 0;
    } else {
        qxbench::reportFailure("physical address asked for offset 0x%llx outside the page list",
                               static_cast<unsigned long long>(offset));
    }
    if (physicalAddress != nullptr) *physicalAddress = address;
    if (contiguousBytes != nullptr) *contiguousBytes = length;
    return result;
}

void* nQXWEP220_tPageList_mapToKernel(nQXWEP_tPageList* list, std::uint64_t firstPage, std::uint64_t pageCount) {
    if (!pagesInList(list, firstPage, pageCount, "kernel mapping")) return nullptr;
    if (!qxbench::detail::allocationMayProceed()) return nullptr;
    std::lock_guard<std::mutex> guard(gLock);
    void* address = addMapping(list, firstPage, pageCount, false);
    if (address != nullptr) qxbench::detail::allocationMade();
    return address;
}

void nQXWEP220_tPageList_unmapFromKernel(nQXWEP_tPageList* list, void* address) {
    if (list == nullptr) return;
    std::lock_guard<std::mutex> guard(gLock);
    auto& mappings = list->mappings;
    auto it = std::find_if(mappings.rbegin(), mappings.rend(),
                           [&](const tMapping& m) { return !m.onePage && m.address == address; });
    if (it == mappings.rend()) {
        qxbench::reportFailure("unmap of 0x%zx, which is no kernel mapping of the page list",
                               reinterpret_cast<std::size_t>(address));
        return;
    }
    releaseMapping(list, *it);
    mappings.erase(std::next(it).base());
}

void* nQXWEP220_tPageList_mapOnePageToKernel(nQXWEP_tPageList* list, std::uint64_t page) {
    if (!pagesInList(list, page, 1, "one-page kernel mapping")) return nullptr;
    std::lock_guard<std::mutex> guard(gLock);
    void* address = addMapping(list, page, 1, true);
    if (address == nullptr) qxbench::reportFailure("one-page kernel mapping failed on the host");
    return address;
}

void nQXWEP220_tPageList_unmapOnePageFromKernel(nQXWEP_tPageList* list, std::uint64_t page) {
    if (list == nullptr) return;
    std::lock_guard<std::mutex> guard(gLock);
    auto& mappings = list->mappings;
    auto it = std::find_if(mappings.rbegin(), mappings.rend(),
                           [&](const tMapping& m) { return m.onePage && m.firstPage == page; });
    if (it == mappings.rend()) {
        qxbench::reportFailure("unmap of page %llu, which has no one-page kernel mapping",
                               static_cast<unsigned long long>(page));
        return;
    }
    dropMapping(*it);
    mappings.erase(std::next(it).base());
}

std::int32_t nQXWEP200_isAddressableMemOver4G(void) {
    std::lock_guard<std::mutex> guard(gLock);
    return gMemOver4G ? 1 : 0;
}
}

std::uint64_t qxbench::detail::pageListBytes(const nQXWEP_tPageList* list) {
    return list != nullptr ? list->pages * pageBytes() : 0;
}

namespace {
// The list and kernel mapping that hold the whole range, or {null, null}. Call with gLock held.
std::pair<nQXWEP_tPageList*, const tMapping*> findKernelRange(const void* address, std::uint64_t bytes) {
    const auto* at = static_cast<const std::uint8_t*>(address);
    for (const auto& [bus, ref] : gRunsByBus) {
        for (const tMapping& mapping : ref.list->mappings) {
            const std::uint64_t length = mapping.pages * pageBytes();
            if (at >= mapping.address && at < mapping.address + length &&
                bytes <= static_cast<std::uint64_t>(mapping.address + length - at))
                return {ref.list, &mapping};
        }
    }
    return {nullptr, nullptr};
}
}  // namespace

bool qxbench::detail::liesInKernelMapping(const void* address, std::uint64_t bytes) {
    std::lock_guard<std::mutex> guard(gLock);
    return bytes != 0 && findKernelRange(address, bytes).first != nullptr;
}

void* qxbench::detail::mapAliasView(const void* address, std::uint64_t bytes, void** viewBase,
                                    std::uint64_t* viewBytes) {
    std::lock_guard<std::mutex> guard(gLock);
    const auto [list, mapping] = bytes != 0 ? findKernelRange(address, bytes) : std::make_pair(nullptr, nullptr);
    if (list == nullptr) return nullptr;
    const std::uint64_t inMapping = static_cast<const std::uint8_t*>(address) - mapping->address;
    const std::uint64_t firstByte = mapping->firstPage * pageBytes() + inMapping;
    const std::uint64_t start = firstByte / pageBytes() * pageBytes();
    const std::uint64_t length = (firstByte + bytes - start + pageBytes() - 1) / pageBytes() * pageBytes();
    void* view =
        mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, list->backing.file, static_cast<off_t>(start));
    if (view == MAP_FAILED) return nullptr;
    ++list->userViews;
    gAliasViews[view] = list;
    *viewBase = view;
    *viewBytes = length;
    return static_cast<std::uint8_t*>(view) + (firstByte - start);
}

void qxbench::detail::releaseAliasView(void* viewBase, std::uint64_t viewBytes) {
    if (viewBase == nullptr) return;
    std::lock_guard<std::mutex> guard(gLock);
    munmap(viewBase, viewBytes);
    const auto found = gAliasViews.find(viewBase);
    if (found == gAliasViews.end()) return;
    nQXWEP_tPageList* list = found->second;
    gAliasViews.erase(found);
    if (--list->userViews == 0 && list->destroyed) freeList(list);
}

namespace qxbench {

void setPageRuns(std::vector<std::uint32_t> pagesPerRun) {
    std::lock_guard<std::mutex> guard(gLock);
    gRunPattern = std::move(pagesPerRun);
}

void setPagesAbove4G(bool above) {
    std::lock_guard<std::mutex> guard(gLock);
    gAbove4G = above;
}

void placeNextPagesAt(std::uint64_t busAddress) {
    std::lock_guard<std::mutex> guard(gLock);
    gPlaceNextAt = busAddress / pageBytes() * pageBytes();
}

void setAddressableMemOver4G(bool present) {
    std::lock_guard<std::mutex> guard(gLock);
    gMemOver4G = present;
}

bool describePageList(const nQXWEP_tPageList* list, tPageListInfo& info) {
    if (list == nullptr) return false;
    std::lock_guard<std::mutex> guard(gLock);
    info = {list->pages, list->flags, list->numaNode, list->mappings.size()};
    return true;
}

bool dmaRead(std::uint64_t busAddress, void* buffer, std::size_t bytes) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::lock_guard<std::mutex> guard(gLock);
    return walkBus(busAddress, bytes, "DMA read", [&](std::uint8_t* memory, std::uint64_t piece) {
        std::memcpy(out, memory, piece);
        out += piece;
    });
}

bool dmaWrite(std::uint64_t busAddress, const void* buffer, std::size_t bytes) {
    auto* in = static_cast<const std::uint8_t*>(buffer);
    std::lock_guard<std::mutex> guard(gLock);
    return walkBus(busAddress, bytes, "DMA write", [&](std::uint8_t* memory, std::uint64_t piece) {
        std::memcpy(memory, in, piece);
        in += piece;
    });
}

void detail::resetPageSwitches() {
    std::lock_guard<std::mutex> guard(gLock);
    gRunPattern = kDefaultRuns;
    gAbove4G = false;
    gMemOver4G = false;
    gPlaceNextAt.reset();
}

}  // namespace qxbench
