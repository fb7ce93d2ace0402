/*
 * Keeps one page list mapped into at most one process, with the page list, size, user address and
 * owner guarded by one mutex. The page list is set first; mapToUser then chains kernel mapping,
 * block assignment, block locking and user mapping, and unmapFromUser or the destructor takes the
 * user side down again. A non-null userAddress_ marks a mapping as present, so ownerProcess_ has
 * meaning only beside it. Setting, mapping and unmapping return on a failed status before they
 * touch the mutex.
 */
#include "qxkdx3/tKDX3UserMemoryHandle.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/process.h>

namespace nQXKDX3100 {
namespace {

namespace nCode = nQXQuarl000::nStatusCode;
using nQXHLOG100::tStatus2;

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/tKDX3UserMemoryHandle");
constexpr std::uint32_t kNoMutexLine = 45;
constexpr std::uint32_t kMappedLine = 62;
constexpr std::uint32_t kOtherProcessLine = 97;
constexpr std::uint32_t kNoPageListLine = 107;

// The kernel range is kernel memory (6), mapped for reading and writing (2).
constexpr std::uint32_t kKernelMemoryMode = 6;
constexpr std::uint32_t kReadWriteAccess = 2;

bool failed(const tStatus2& status) { return status.code < 0; }

}  // namespace

tKDX3UserMemoryHandle::tKDX3UserMemoryHandle()
    : pageList_(nullptr), blockReference_(), userAddress_(nullptr), ownerProcess_(0), size_(0),
      mutex_(nQXWEP150_createMutex()) {}

tKDX3UserMemoryHandle::~tKDX3UserMemoryHandle() {
    // The handle owns the mutex: it is held while the mapping goes, then released before it is
    // destroyed.
    if (mutex_ != nullptr) nQXWEP150_acquireMutex(mutex_);
    size_ = 0;
    if (userAddress_ != nullptr) {
        // A destructor has no caller's status to report into, so the outcome of the removal is
        // dropped.
        tStatus2 local;
        removeUserMapping(local);
        ownerProcess_ = 0;
    }
    pageList_ = nullptr;
    if (mutex_ != nullptr) {
        nQXWEP150_releaseMutex(mutex_);
        nQXWEP150_destroyMutex(mutex_);
    }
}

bool tKDX3UserMemoryHandle::checkConstructed(tStatus2& status) const {
    if (mutex_ != nullptr) return true;
    kSource.report(status, nCode::kALResourceFailure, kNoMutexLine);
    return false;
}

bool tKDX3UserMemoryHandle::lock(tStatus2& status) {
    if (!checkConstructed(status)) return false;
    nQXWEP150_acquireMutex(mutex_);
    return true;
}

// Valid only after lock returned true, because mutex_ is used without a null test.
void tKDX3UserMemoryHandle::unlock() { nQXWEP150_releaseMutex(mutex_); }

void tKDX3UserMemoryHandle::setPageList(tKDX3PageList* pageList, tStatus2& status) {
    if (failed(status) || !lock(status)) return;
    if (userAddress_ != nullptr) {
        kSource.report(status, nCode::kInvalidArgument, kMappedLine);
    } else {
        pageList_ = pageList;
        // A copy taken now, which mapPageList uses for both the block and the user mapping; a null
        // page list gives 0.
        size_ = pageList != nullptr ? pageList->getSize() : 0;
    }
    unlock();
}

std::uint64_t tKDX3UserMemoryHandle::getSize() const {
    // Without a mutex setPageList refuses before it stores anything, so size_ is still 0 here.
    if (mutex_ == nullptr) return size_;
    nQXWEP150_acquireMutex(mutex_);
    const std::uint64_t size = size_;
    nQXWEP150_releaseMutex(mutex_);
    return size;
}

void* tKDX3UserMemoryHandle::mapToUser(tStatus2& status) {
    if (failed(status) || !lock(status)) return nullptr;
    void* result = nullptr;
    const std::uint64_t process = tProcessUtility::getCurrentProcessId();
    if (userAddress_ != nullptr) {
        if (process == ownerProcess_) result = userAddress_;
        else kSource.report(status, nCode::kMappedByOtherProcess, kOtherProcessLine);
    } else {
        // Recorded before the mapping is tried. If that fails, userAddress_ stays null, so the
        // next mapToUser ignores this value and overwrites it.
        ownerProcess_ = process;
        result = mapPageList(status);
    }
    unlock();
    return result;
}

// Each step does nothing once the status has failed; the undo takes back exactly what was done.
void* tKDX3UserMemoryHandle::mapPageList(tStatus2& status) {
    if (pageList_ == nullptr) {
        kSource.report(status, nCode::kNoPageList, kNoPageListLine);
        return nullptr;
    }
    // Must be asked before mapToKernel, or a mapping that was there already could not be told from
    // a new one.
    const bool kernelMappingMadeHere = !pageList_->isMappedToKernel();
    void* kernel = pageList_->mapToKernel(status);
    blockReference_.assignExternalPointer(kernel, size_, kKernelMemoryMode, kReadWriteAccess, &status.code);
    blockReference_.lockBlock(&status.code);
    userAddress_ = blockReference_.mapMemoryToUserMode(size_, 0, &status.code);
    if (failed(status)) {
        // A fresh status lets the undo calls run despite the failure and keeps the first error
        // code for the caller.
        tStatus2 local;
        removeUserMapping(local);
        if (kernelMappingMadeHere) pageList_->unmapFromKernel();
    }
    // Null after a failure, since removeUserMapping cleared it.
    return userAddress_;
}

bool tKDX3UserMemoryHandle::unmapFromUser(tStatus2& status) {
    if (failed(status) || !lock(status)) return false;
    bool unmapped = true;
    if (userAddress_ != nullptr) {
        if (tProcessUtility::getCurrentProcessId() != ownerProcess_) {
            unmapped = false;
        } else {
            // Clears userAddress_ even when a step reports an error, so the result is still true
            // and only the status shows the error.
            removeUserMapping(status);
            ownerProcess_ = 0;
        }
    }
    unlock();
    return unmapped;
}

// Undoes the mapping steps in reverse, each of them only when it was done.
void tKDX3UserMemoryHandle::removeUserMapping(tStatus2& status) {
    blockReference_.unmapMemoryFromUserMode(&status.code);
    blockReference_.unlockBlock(&status.code);
    blockReference_.unassignExternalPointer(&status.code);
    userAddress_ = nullptr;
}

}  // namespace nQXKDX3100
