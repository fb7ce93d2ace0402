/*
 * Performs register reads and writes of 8 to 64 bits at offsets into a mapped window, and owns one
 * spin lock that callers use to make a sequence of accesses atomic. Single accesses do not take
 * the lock, so a sequence is protected only against others that go through runAtomicOperation or
 * lock and unlock. Construction can fail and leave the accessor without a lock; the locking calls
 * then report a resource failure, while plain accesses do not depend on it.
 */
#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include "qxkdx3/tStatusWrangler.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/wep/wepMemory.h>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXKDX3100 {
namespace {

constexpr char kFile[] = "qxkdx3/tDrevokKDX3BusAccessor";
// An accessor whose construction failed has no lock to take.
constexpr std::uint32_t kNoLockLine = 88;

// Accepts a null status, since runAtomicOperation may be called without one; the report is then
// dropped.
void reportNoLock(nQXHLOG100::tStatus2* status) {
    if (status != nullptr)
        status->setCode(nStatusCode::kALResourceFailure, nQXQuarl000::kComponentName, kFile, kNoLockLine);
}

}  // namespace

tDrevokKDX3BusAccessor::tDrevokKDX3BusAccessor(void* windowBase, std::uint64_t windowSize, std::uint32_t flushOffset,
                                               nQXHLOG100::tStatus2* status)
    : windowBase_(windowBase), windowSize_(windowSize), flushOffset_(flushOffset), holder_(nullptr) {
    // Leaving here keeps holder_ null, which the destructor and the locking calls must cope with.
    if (status != nullptr && status->isFatal()) return;
    // The extended record, so that the report keeps the file and line of the step that failed.
    tStatusWrangler wrangler(status, nQXVEXOR100::nQXADUBS100::tStatus::kExtended);
    holder_ = static_cast<tSpinLockHolder*>(nQXWEP100_malloc(sizeof(tSpinLockHolder)));
    if (holder_ == nullptr) {
        wrangler.record().setCode(nStatusCode::kALResourceFailure, nQXQuarl000::kComponentName,
                                  "qxadub/quarks/memory", 594);
    } else {
        // The holder is raw memory, so the handle is assigned at once, even when creation gives
        // null; the destructor reads it to decide whether there is a lock to destroy.
        holder_->handle = nQXWEP100_createSpinLock();
        if (holder_->handle == nullptr)
            wrangler.record().setCode(nStatusCode::kALResourceFailure, nQXQuarl000::kComponentName,
                                      "qxadub/quarks/synchronization", 1301);
    }
    wrangler.merge();
}

tDrevokKDX3BusAccessor::~tDrevokKDX3BusAccessor() {
    if (holder_ == nullptr) return;
    // The holder can exist without a lock when creation failed, so the two are released
    // separately, the lock first because its handle lives in the holder.
    if (holder_->handle != nullptr) nQXWEP100_destroySpinLock(holder_->handle);
    holder_->handle = nullptr;
    nQXWEP100_free(holder_);
    holder_ = nullptr;
}

// The accessors ignore their status argument: an access reaches the window even when the caller's
// status already holds an error.
std::uint8_t tDrevokKDX3BusAccessor::read8(std::uint32_t offset, nQXHLOG100::tStatus2*) {
    return nQXWEP100_memoryRead8(at(offset));
}
std::uint16_t tDrevokKDX3BusAccessor::read16(std::uint32_t offset, nQXHLOG100::tStatus2*) {
    return nQXWEP100_memoryRead16(at(offset));
}
std::uint32_t tDrevokKDX3BusAccessor::read32(std::uint32_t offset, nQXHLOG100::tStatus2*) {
    return nQXWEP100_memoryRead32(at(offset));
}
std::uint64_t tDrevokKDX3BusAccessor::read64(std::uint32_t offset, nQXHLOG100::tStatus2*) {
    return nQXWEP100_memoryRead64(at(offset));
}
void tDrevokKDX3BusAccessor::write8(std::uint32_t offset, std::uint8_t value, nQXHLOG100::tStatus2*) {
    nQXWEP100_memoryWrite8(at(offset), value);
}
void tDrevokKDX3BusAccessor::write16(std::uint32_t offset, std::uint16_t value, nQXHLOG100::tStatus2*) {
    nQXWEP100_memoryWrite16(at(offset), value);
}
void tDrevokKDX3BusAccessor::write32(std::uint32_t offset, std::uint32_t value, nQXHLOG100::tStatus2*) {
    nQXWEP100_memoryWrite32(at(offset), value);
}
void tDrevokKDX3BusAccessor::write64(std::uint32_t offset, std::uint64_t value, nQXHLOG100::tStatus2*) {
    nQXWEP100_memoryWrite64(at(offset), value);
}

void tDrevokKDX3BusAccessor::runAtomicOperation(iAccessorAtomicOperation& operation, nQXHLOG100::tStatus2* status) {
    if (status != nullptr && status->isFatal()) return;
    nQXWEP_tSpinLock* const spin = spinLock();
    // Without a lock the operation is skipped, not run unguarded.
    if (spin == nullptr) {
        reportNoLock(status);
        return;
    }
    nQXWEP100_acquireSpinLockDPC(spin);
    // Runs with the spin lock held, so the operation must not call lock or runAtomicOperation on
    // this accessor, or it would wait for itself.
    operation.execute(status);
    nQXWEP100_releaseSpinLockDPC(spin);
}

// True means the lock is held and the caller owes an unlock; false means nothing was acquired.
bool tDrevokKDX3BusAccessor::lock(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return false;
    nQXWEP_tSpinLock* const spin = spinLock();
    if (spin == nullptr) {
        reportNoLock(&status);
        return false;
    }
    nQXWEP100_acquireSpinLockDPC(spin);
    return true;
}

void tDrevokKDX3BusAccessor::unlock(nQXHLOG100::tStatus2& status) {
    nQXWEP_tSpinLock* const spin = spinLock();
    if (status.isFatal() || spin == nullptr) return;
    nQXWEP100_releaseSpinLockDPC(spin);
}

// The read makes earlier posted writes reach the device before it completes; the value read is
// returned.
std::uint32_t tDrevokKDX3BusAccessor::flush() { return nQXWEP100_memoryRead32(at(flushOffset_)); }

}  // namespace nQXKDX3100
