/*
 * Puts reference counts in front of a shared status-push memory manager. Each group operation
 * first passes mayUse, which checks the status, the construction and the group number. Acquire and
 * release then change the count under the lock and call the manager when the count leaves or
 * reaches 0, while fill and add entry go through only at 0. The getters forward to the manager,
 * and the control bit goes to the endpoint's register map instead.
 */
#include "qxkavp/tRefCountingStatusPushMemManagerWrapper.h"

#include "qxadub/protons/synchronization/tAutoLock.h"
#include "qxkdx3/tStatusWrangler.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

#include <atomic>
#include <new>

namespace nQXVEXOP100 {
namespace {

namespace nCode = nQXQuarl000::nStatusCode;
using nQXHLOG100::tStatus2;
using nQXKDX3100::tKdxEndpointRegMap;
using tLock = nQXVEXOR100::nQXADUB000::tAutoLock<nQXKDX3100::tADUBMutex>;
using tGroupControl = tKdxEndpointRegMap::tStatusPushGroupControlStatus;

constexpr nQXQuarl000::tReportSource kSource("qxkavp/tRefCountingStatusPushMemManagerWrapper");

// Report lines: a missing manager or map (also a wrapper whose construction failed), a group number
// beyond the wrapper's 32 or the endpoint's control registers, an entry address beyond 16 bits, and
// the control bit of an unreferenced group.
constexpr std::uint32_t kMissingCollaboratorLine = 61;
constexpr std::uint32_t kGroupRangeLine = 75;
constexpr std::uint32_t kControlRegisterRangeLine = 263;
constexpr std::uint32_t kUnreferencedGroupLine = 267;
constexpr std::uint32_t kEntryAddressLine = 301;

// The bit of a group's control register that the primitives set on a referenced group.
constexpr std::uint32_t kControlBitField = 3;
// Derived from the generated map's array, so the limit follows the map when its number of
// registers changes.
constexpr std::uint32_t kEndpointGroupRegisters =
    sizeof(tKdxEndpointRegMap::StatusPushGroupControlStatus) / sizeof(tGroupControl);
constexpr std::uint32_t kLargestEntryAddress = 0xFFFF;
constexpr std::uint32_t kAllocationFlags = 4;

bool failed(const tStatus2& status) { return status.code < 0; }

// The counts change under the lock; setGroupControlBit reads them without it.
std::int32_t countOf(std::int32_t& count) {
    // Relaxed order makes the read whole but orders no other memory around it.
    return std::atomic_ref<std::int32_t>(count).load(std::memory_order_relaxed);
}
void setCount(std::int32_t& count, std::int32_t value) {
    // A plain store, not an atomic increment: read and store together are only correct because
    // acquireGroup and releaseGroup hold the lock.
    std::atomic_ref<std::int32_t>(count).store(value, std::memory_order_relaxed);
}

}  // namespace

void* tRefCountingStatusPushMemManagerWrapper::operator new(std::size_t size, tStatus2& status) noexcept {
    // Returning null from this noexcept operator makes the new expression skip the constructor and
    // yield null.
    if (failed(status)) return nullptr;
    return _memNewUsingCRT(size, kAllocationFlags, &status.code);
}

void tRefCountingStatusPushMemManagerWrapper::operator delete(void* memory) noexcept { _memDelete(memory); }

tRefCountingStatusPushMemManagerWrapper::tRefCountingStatusPushMemManagerWrapper(
    nQXKDX3100::tStatusPushMemoryManager* manager, tKdxEndpointRegMap* endpointMap, tStatus2& status)
    : manager_(manager), lock_(nullptr), endpointMap_(endpointMap) {
    if (failed(status)) return;
    if (manager == nullptr || endpointMap == nullptr) {
        kSource.report(status, nCode::kMissingObject, kMissingCollaboratorLine);
        return;
    }
    // Room for the 32 counts first; they are appended once the lock exists.
    counts_._insert(0, kGroupCount);
    counts_._erase(0, kGroupCount);
    if (counts_.allocationFailed()) {
        status.setCode(nCode::kOutOfMemory, nQXQuarl000::kComponentName, "", 0);
        return;
    }
    // The lock's failures come as a code alone.
    nQXKDX3100::tStatusWrangler wrangler(&status);
    // The record is passed twice, to the lock's operator new and to its constructor, so a failure
    // of either shows in the check below.
    lock_ = new (wrangler.record()) nQXKDX3100::tADUBMutex(wrangler.record());
    if (wrangler.isFatal()) return;
    // The size becomes 32 only in this last step, and isBuilt takes that as the mark of a finished
    // construction; after an earlier return the size is not 32 and group operations are refused.
    counts_._insert(0, kGroupCount);
}

tRefCountingStatusPushMemManagerWrapper::~tRefCountingStatusPushMemManagerWrapper() {
    manager_ = nullptr;
    endpointMap_ = nullptr;
    // Only the lock is owned. No other call may still be running, since its guard would hold a
    // deleted lock.
    delete lock_;
}

bool tRefCountingStatusPushMemManagerWrapper::isBuilt(tStatus2& status) const {
    // An error already in the status is left as it is, so the first failure is the one the caller
    // sees.
    if (failed(status)) return false;
    if (manager_ != nullptr && endpointMap_ != nullptr && lock_ != nullptr && counts_.size() == kGroupCount)
        return true;
    kSource.report(status, nCode::kMissingObject, kMissingCollaboratorLine);
    return false;
}

bool tRefCountingStatusPushMemManagerWrapper::mayUse(std::uint32_t group, tStatus2& status) const {
    if (!isBuilt(status)) return false;
    // The number indexes the counts directly, so 31 is the last one let through and 32 is refused.
    if (group < kGroupCount) return true;
    kSource.report(status, nCode::kOutOfRange, kGroupRangeLine);
    return false;
}

bool tRefCountingStatusPushMemManagerWrapper::acquireGroup(std::uint32_t group, tStatus2& status) {
    if (!mayUse(group, status)) return false;
    tLock guard(*lock_);
    std::int32_t& count = counts_.data()[group];
    // Two acquires and two releases run the count 0, 1, 2, 1, 0: the first acquire enables and
    // returns true, the second returns false, the first release returns false, and the last
    // disables and returns true.
    if (countOf(count) != 0) {
        setCount(count, countOf(count) + 1);
        return false;
    }
    manager_->enableGroup(group, status);
    setCount(count, 1);
    // True also follows a failed enable, so the caller has to look at the status as well.
    return true;
}

bool tRefCountingStatusPushMemManagerWrapper::releaseGroup(std::uint32_t group, tStatus2& status) {
    // A status already in error ends the call before the count drops, so a caller that releases
    // during error handling must pass a separate status to give its reference back.
    if (!mayUse(group, status)) return false;
    tLock guard(*lock_);
    std::int32_t& count = counts_.data()[group];
    // The test keeps the count from reaching -1, which acquireGroup would take for a held group
    // and raise to 0 without enabling it.
    if (countOf(count) > 0) setCount(count, countOf(count) - 1);
    if (countOf(count) != 0) return false;
    manager_->disableGroup(group, status);
    return true;
}

void tRefCountingStatusPushMemManagerWrapper::setGroupControlBit(std::uint32_t group, tStatus2& status) {
    if (!mayUse(group, status)) return;
    if (countOf(counts_.data()[group]) == 0) {
        kSource.report(status, nCode::kGroupNotReferenced, kUnreferencedGroupLine);
        return;
    }
    // A group the manager can enable always has a register; a referenced group beyond them does not.
    if (group >= kEndpointGroupRegisters) {
        kSource.report(status, nCode::kOutOfRange, kControlRegisterRangeLine);
        return;
    }
    // The shadow marks the register dirty only when the bit was clear, and only a dirty one is written.
    tGroupControl& control = endpointMap_->StatusPushGroupControlStatus[group];
    control.setField(kControlBitField, 1, &status);
    control.flush(&status, false);
}

bool tRefCountingStatusPushMemManagerWrapper::fillGroup(std::uint32_t group, std::int32_t value, tStatus2& status) {
    if (!mayUse(group, status)) return false;
    tLock guard(*lock_);
    // The lock stays held through the manager's call, so no acquire can enable the group between
    // this check and the fill.
    if (countOf(counts_.data()[group]) != 0) return false;
    manager_->fillGroup(group, value, status);
    return true;
}

bool tRefCountingStatusPushMemManagerWrapper::addGroupEntry(std::uint32_t group, std::uint32_t kind,
                                                            std::uint32_t address, tStatus2& status) {
    if (!mayUse(group, status)) return false;
    // Checked before the cast to 16 bits, which would turn 0x10000 into address 0.
    if (address > kLargestEntryAddress) {
        kSource.report(status, nCode::kOutOfRange, kEntryAddressLine);
        return false;
    }
    tLock guard(*lock_);
    // As in fillGroup, a held group gives false with no error. True only says that the manager was
    // called; its own failure is in the status.
    if (countOf(counts_.data()[group]) != 0) return false;
    manager_->addEntry(group, kind, static_cast<std::uint16_t>(address), status);
    return true;
}

nQXKDX3100::tKDX3PageList* tRefCountingStatusPushMemManagerWrapper::getTableMemory(tStatus2& status) const {
    if (!isBuilt(status)) return nullptr;
    return manager_->getPageList(status);
}

void tRefCountingStatusPushMemManagerWrapper::setTableMemory(nQXKDX3100::tKDX3PageList* pageList, tStatus2& status) {
    // The page list concerns the whole table, so there is no group number to check and isBuilt is
    // enough.
    if (!isBuilt(status)) return;
    manager_->attach(pageList, status);
}

std::uint32_t tRefCountingStatusPushMemManagerWrapper::getTotalBytes() const {
    // There is no status to report into, so only the manager pointer is checked: a wrapper without
    // a manager answers 0, one whose lock failed still answers.
    return manager_ != nullptr ? manager_->getTotalBytes() : 0;
}

std::uint32_t tRefCountingStatusPushMemManagerWrapper::getGroupOffset(std::uint32_t group, tStatus2& status) const {
    // A refusal returns 0, so the status, not the result, tells whether the offset is valid.
    if (!mayUse(group, status)) return 0;
    return manager_->getGroupByteOffset(group, status);
}

std::uint32_t* tRefCountingStatusPushMemManagerWrapper::getGroupHeaderAddress(std::uint32_t group,
                                                                              tStatus2& status) const {
    if (!mayUse(group, status)) return nullptr;
    return manager_->getGroupBase(group, status);
}

std::uint32_t* tRefCountingStatusPushMemManagerWrapper::getGroupEntriesAddress(std::uint32_t group,
                                                                               tStatus2& status) const {
    if (!mayUse(group, status)) return nullptr;
    return manager_->getGroupData(group, status);
}

std::uint32_t* tRefCountingStatusPushMemManagerWrapper::getGroupTrailerAddress(std::uint32_t group,
                                                                               tStatus2& status) const {
    if (!mayUse(group, status)) return nullptr;
    return manager_->getGroupTrailer(group, status);
}

bool tRefCountingStatusPushMemManagerWrapper::copyGroupSnapshot(std::uint32_t group, std::uint32_t* destination,
                                                                std::uint32_t capacity, tStatus2& status) const {
    if (!mayUse(group, status)) return false;
    // False with a clean status means header and trailer did not agree; a refused call also
    // returns false, but with an error in the status.
    return manager_->snapshotGroup(group, destination, capacity, status);
}

}  // namespace nQXVEXOP100
