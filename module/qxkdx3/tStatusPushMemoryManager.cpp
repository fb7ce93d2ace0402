#include "qxkdx3/tStatusPushMemoryManager.h"

#include "qxadub/protons/synchronization/tAutoLock.h"
#include "qxkdx3/tHardwarePollingTimer.h"
#include "qxkdx3/tKDX3StatusPushEngine.h"
#include "qxkdx3/tStatusWrangler.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

#include <atomic>
#include <new>

namespace nQXKDX3100 {
namespace {

namespace nCode = nQXQuarl000::nStatusCode;
using nQXHLOG100::tStatus2;
using tLock = nQXVEXOR100::nQXADUB000::tAutoLock<tADUBMutex>;

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/tStatusPushMemoryManager");

// Report lines: the group checks of each operation, the busy and full checks, and the checks of the
// table memory, the entry kind and the snapshot buffer.
constexpr std::uint32_t kNoMapLine = 52;
constexpr std::uint32_t kGeometryLine = 70;
constexpr std::uint32_t kNoPageListLine = 73;
constexpr std::uint32_t kTableTooSmallLine = 76;
constexpr std::uint32_t kTableNotContiguousLine = 80;
constexpr std::uint32_t kEnableGroupLine = 106;
constexpr std::uint32_t kEnableBusyLine = 120;
constexpr std::uint32_t kDisableGroupLine = 145;
constexpr std::uint32_t kAddEntryGroupLine = 181;
constexpr std::uint32_t kAddEntryBusyLine = 189;
constexpr std::uint32_t kEntryKindLine = 193;
constexpr std::uint32_t kGroupFullLine = 198;
constexpr std::uint32_t kFillGroupLine = 226;
constexpr std::uint32_t kFillBusyLine = 231;
constexpr std::uint32_t kSnapshotGroupLine = 258;
constexpr std::uint32_t kSnapshotBufferLine = 262;
constexpr std::uint32_t kSnapshotCapacityLine = 266;
constexpr std::uint32_t kNoTableLine = 280;
constexpr std::uint32_t kGroupDataLine = 286;
constexpr std::uint32_t kGroupBaseLine = 308;
constexpr std::uint32_t kGroupTrailerLine = 330;
constexpr std::uint32_t kGroupByteOffsetLine = 350;

// The smallest stride that holds a record: header, one data word and a trailer, plus one word per
// counted entry (the stride is twice the entries of a group).
constexpr std::uint32_t kMinimumEntriesPerGroup = 3;
constexpr std::uint32_t kRecordWordsBeyondEntries = 3;
constexpr std::uint32_t kAllocationFlags = 4;

bool failed(const tStatus2& status) { return status.code < 0; }

}  // namespace

void* tStatusPushMemoryManager::operator new(std::size_t size, tStatus2& status) noexcept {
    if (failed(status)) return nullptr;
    return _memNewUsingCRT(size, kAllocationFlags, &status.code);
}

void tStatusPushMemoryManager::operator delete(void* memory) noexcept { _memDelete(memory); }

tStatusPushMemoryManager::tStatusPushMemoryManager(bool fixedGeometry, tKdxEndpointRegMap* map, tStatus2& status)
    : pageList_(nullptr), tableBase_(nullptr), engine_(nullptr), groupCount_(0), entriesPerGroup_(0),
      wordsPerGroup_(0), totalBytes_(0), activeGroups_(0), mutex_(nullptr), entryCounts_(nullptr) {
    if (failed(status)) return;
    if (map == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoMapLine);
        return;
    }
    engine_ = new (&status.code) tKDX3StatusPushEngine(map);
    init(fixedGeometry, status);
}

tStatusPushMemoryManager::tStatusPushMemoryManager(bool fixedGeometry, iStatusPushEngine* engine, tStatus2& status)
    : pageList_(nullptr), tableBase_(nullptr), engine_(engine), groupCount_(0), entriesPerGroup_(0),
      wordsPerGroup_(0), totalBytes_(0), activeGroups_(0), mutex_(nullptr), entryCounts_(nullptr) {
    if (failed(status)) return;
    if (engine == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoMapLine);
        return;
    }
    init(fixedGeometry, status);
}

tStatusPushMemoryManager::~tStatusPushMemoryManager() {
    if (activeGroups_ != 0 && engine_ != nullptr) {
        tStatus2 local;
        engine_->disable(&local);
    }
    delete mutex_;
    _memDelete(entryCounts_);
    delete engine_;
}

void tStatusPushMemoryManager::init(bool fixedGeometry, tStatus2& status) {
    if (failed(status) || engine_ == nullptr) return;
    engine_->disable(&status);

    // The lock's failures come as a code alone.
    tStatusWrangler wrangler(&status);
    mutex_ = new (wrangler.record()) tADUBMutex(wrangler.record());
    if (wrangler.isFatal()) return;

    groupCount_ = fixedGeometry ? kFixedGroupCount : engine_->getNumberOfGroups(&status);
    if (failed(status)) return;
    const std::uint32_t counts = groupCount_ != 0 ? groupCount_ : 1;
    entryCounts_ =
        static_cast<std::uint32_t*>(_memNewUsingCRT(counts * sizeof(std::uint32_t), kAllocationFlags, &status.code));
    if (entryCounts_ == nullptr || failed(status)) return;
    for (std::uint32_t group = 0; group < counts; ++group) entryCounts_[group] = 0;
    entriesPerGroup_ = fixedGeometry ? kFixedEntriesPerGroup : engine_->getEntriesPerGroup(&status);
    wordsPerGroup_ = 2 * entriesPerGroup_;
    totalBytes_ = groupCount_ * 4 * wordsPerGroup_;
}

// The endpoint holds 16 groups and 128 entries; a record needs three words beyond its entries.
bool tStatusPushMemoryManager::fitsEndpoint() const {
    return entryCounts_ != nullptr && mutex_ != nullptr && entriesPerGroup_ >= kMinimumEntriesPerGroup &&
           groupCount_ <= kMaximumGroupCount && groupCount_ * entriesPerGroup_ <= kMaximumEntryCount;
}

bool tStatusPushMemoryManager::isGroupValid(std::uint32_t group, std::uint32_t line, tStatus2& status) const {
    if (failed(status)) return false;
    if (group < groupCount_ && fitsEndpoint()) return true;
    kSource.report(status, nCode::kOutOfRange, line);
    return false;
}

// The counts change under the mutex; the address getters and the snapshot read them without it.
std::uint32_t tStatusPushMemoryManager::entryCount(std::uint32_t group) const {
    return std::atomic_ref<std::uint32_t>(entryCounts_[group]).load(std::memory_order_relaxed);
}

void tStatusPushMemoryManager::setEntryCount(std::uint32_t group, std::uint32_t count) {
    std::atomic_ref<std::uint32_t>(entryCounts_[group]).store(count, std::memory_order_relaxed);
}

std::uint32_t* tStatusPushMemoryManager::wordOf(std::uint32_t group, std::uint32_t word) const {
    return tableBase_ + group * wordsPerGroup_ + word;
}

tKDX3PageList* tStatusPushMemoryManager::getPageList(tStatus2& status) const {
    return failed(status) ? nullptr : pageList_;
}

void tStatusPushMemoryManager::attach(tKDX3PageList* pageList, tStatus2& status) {
    if (failed(status)) return;
    if (!fitsEndpoint()) {
        kSource.report(status, nCode::kOutOfRange, kGeometryLine);
        return;
    }
    if (pageList == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoPageListLine);
        return;
    }
    // The chip writes the table from one bus address on.
    if (pageList->getSize() < totalBytes_) {
        kSource.report(status, nCode::kInvalidArgument, kTableTooSmallLine);
        return;
    }
    const tKDX3PageList::tPhysicalRange range = pageList->getPhysicalAddress(0);
    if (range.length < totalBytes_) {
        kSource.report(status, nCode::kInvalidArgument, kTableNotContiguousLine);
        return;
    }
    const bool mappedHere = !pageList->isMappedToKernel();
    void* base = pageList->mapToKernel(status);
    if (base == nullptr) return;
    pageList_ = pageList;
    tableBase_ = static_cast<std::uint32_t*>(base);
    engine_->setTableAddress(static_cast<std::uint32_t>(range.address >> 32),
                             static_cast<std::uint32_t>(range.address), &status);
    if (!failed(status)) return;
    // The chip does not know this table: keep nothing of it, so no group is enabled to push into it.
    pageList_ = nullptr;
    tableBase_ = nullptr;
    if (mappedHere) pageList->unmapFromKernel();
}

void tStatusPushMemoryManager::addEntry(std::uint32_t group, std::uint32_t kind, std::uint16_t address,
                                        tStatus2& status) {
    if (!isGroupValid(group, kAddEntryGroupLine, status)) return;
    tLock guard(*mutex_);
    if ((activeGroups_ & (1u << group)) != 0) {
        kSource.report(status, nCode::kGroupActive, kAddEntryBusyLine);
        return;
    }
    if (kind > kMaximumEntryKind) {
        kSource.report(status, nCode::kValueTooWide, kEntryKindLine);
        return;
    }
    const std::uint32_t count = entryCount(group);
    if (count < entriesPerGroup_) {
        engine_->programEntry(group, entriesPerGroup_, count, kind, address, &status);
        if (kind != 0 && !failed(status)) setEntryCount(group, count + 1);
    } else if (kind != 0) {
        kSource.report(status, nCode::kGroupFull, kGroupFullLine);
    }
}

void tStatusPushMemoryManager::fillGroup(std::uint32_t group, std::int32_t value, tStatus2& status) {
    if (!isGroupValid(group, kFillGroupLine, status)) return;
    tLock guard(*mutex_);
    if ((activeGroups_ & (1u << group)) != 0) {
        kSource.report(status, nCode::kGroupActive, kFillBusyLine);
        return;
    }
    if (!hasTable(status)) return;
    volatile std::uint32_t* record = wordOf(group, 0);
    const std::uint32_t words = entryCount(group) + kRecordWordsBeyondEntries;
    for (std::uint32_t word = 0; word < words; ++word) record[word] = static_cast<std::uint32_t>(value);
}

void tStatusPushMemoryManager::enableGroup(std::uint32_t group, tStatus2& status) {
    if (!isGroupValid(group, kEnableGroupLine, status)) return;
    tLock guard(*mutex_);
    // Without a table the chip has no bus address to push to (it would write wherever its table
    // address registers point).
    if (!hasTable(status)) return;
    const std::uint32_t bit = 1u << group;
    const bool first = activeGroups_ == 0;
    if (first) {
        engine_->enable(&status);
    } else if ((activeGroups_ & bit) != 0) {
        kSource.report(status, nCode::kGroupActive, kEnableBusyLine);
        return;
    }
    activeGroups_ |= bit;
    engine_->disableGroup(group, &status);
    // The group's earlier pushing must have stopped before it starts again. A read under a failed
    // status ends the wait (that failure stands).
    tHardwarePollingTimer poll;
    poll.waitUntil([&] { return failed(status) || !engine_->isGroupActive(group, &status); }, status);
    if (!failed(status)) engine_->enableGroup(group, &status);
    if (!failed(status)) return;
    // Not enabled: the group is not active, and pushing stops again if it was started for it.
    activeGroups_ &= ~bit;
    if (first) {
        tStatus2 local;
        engine_->disable(&local);
    }
}

void tStatusPushMemoryManager::disableGroup(std::uint32_t group, tStatus2& status) {
    if (!isGroupValid(group, kDisableGroupLine, status)) return;
    tLock guard(*mutex_);
    const std::uint32_t bit = 1u << group;
    if ((activeGroups_ & bit) == 0) return;
    engine_->disableGroup(group, &status);
    setEntryCount(group, 0);
    activeGroups_ &= ~bit;
    if (activeGroups_ != 0) return;
    // Pushing stops with the last group even when the group's own disable failed: the group may
    // still be pushing, and no later call would stop it (the destructor sees no active group).
    tStatus2 local;
    engine_->disable(failed(status) ? &local : &status);
}

bool tStatusPushMemoryManager::hasTable(tStatus2& status) const {
    if (tableBase_ != nullptr) return true;
    kSource.report(status, nCode::kMissingObject, kNoTableLine);
    return false;
}

std::uint32_t tStatusPushMemoryManager::getGroupByteOffset(std::uint32_t group, tStatus2& status) const {
    if (!isGroupValid(group, kGroupByteOffsetLine, status)) return 0;
    return group * wordsPerGroup_ * 4;
}

std::uint32_t* tStatusPushMemoryManager::getGroupBase(std::uint32_t group, tStatus2& status) const {
    if (!isGroupValid(group, kGroupBaseLine, status) || !hasTable(status)) return nullptr;
    return wordOf(group, 0);
}

std::uint32_t* tStatusPushMemoryManager::getGroupData(std::uint32_t group, tStatus2& status) const {
    if (!isGroupValid(group, kGroupDataLine, status) || !hasTable(status)) return nullptr;
    return wordOf(group, 1);
}

std::uint32_t* tStatusPushMemoryManager::getGroupTrailer(std::uint32_t group, tStatus2& status) const {
    if (!isGroupValid(group, kGroupTrailerLine, status) || !hasTable(status)) return nullptr;
    return wordOf(group, entryCount(group) + 2);
}

bool tStatusPushMemoryManager::snapshotGroup(std::uint32_t group, std::uint32_t* dest, std::uint32_t capacity,
                                             tStatus2& status) const {
    if (!isGroupValid(group, kSnapshotGroupLine, status)) return false;
    if (dest == nullptr) {
        kSource.report(status, nCode::kMissingObject, kSnapshotBufferLine);
        return false;
    }
    if (!hasTable(status)) return false;
    const std::uint32_t last = entryCount(group) + 2;
    if (capacity <= last) {
        kSource.report(status, nCode::kInvalidArgument, kSnapshotCapacityLine);
        return false;
    }
    // Trailer first: the chip writes the header first, so a copy that ends on an equal header saw
    // one whole push.
    const volatile std::uint32_t* record = wordOf(group, 0);
    for (std::uint32_t word = last + 1; word-- > 0;) dest[word] = record[word];
    return dest[0] == dest[last];
}

}  // namespace nQXKDX3100
