/*
 * Builds a recursive lock on a non-recursive use of the kernel mutex: the owner handle tells a
 * nested lock from a first one, and the depth tells which unlock gives the mutex back.
 */
#include "qxkdx3/tADUBMutex.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/wep/wepMemory.h>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXKDX3100 {
namespace {

constexpr nQXQuarl000::tReportSource kMemorySource("qxadub/quarks/memory");
constexpr nQXQuarl000::tReportSource kSynchronizationSource("qxadub/quarks/synchronization");

}  // namespace

// Being noexcept, a null result makes the new expression skip the constructor and yield null.
void* tADUBMutex::operator new(std::size_t size, nQXVEXOR100::nQXADUBS100::tStatus& status) noexcept {
    if (status.isFatal()) return nullptr;
    void* memory = nQXWEP100_malloc(size);
    if (memory == nullptr) kMemorySource.report(status, nStatusCode::kALResourceFailure, 594);
    return memory;
}

void tADUBMutex::operator delete(void* memory) noexcept { nQXWEP100_free(memory); }

tADUBMutex::tADUBMutex(nQXVEXOR100::nQXADUBS100::tStatus& status) : mutex_(nullptr), owner_(nullptr), depth_(0) {
    if (status.isFatal()) return;
    mutex_ = nQXWEP150_createMutex();
    if (mutex_ == nullptr) kSynchronizationSource.report(status, nStatusCode::kALResourceFailure, 884);
}

tADUBMutex::~tADUBMutex() {
    if (mutex_ != nullptr) nQXWEP150_destroyMutex(mutex_);
}

void tADUBMutex::lock() {
    const nQXWEP_tThreadHandle self = nQXWEP100_getThreadHandle();
    // Relaxed order is enough: a thread stores just its own handle, so it can find itself here
    // only while it holds the mutex.
    if (owner_.load(std::memory_order_relaxed) != self) {
        nQXWEP150_acquireMutex(mutex_);
        owner_.store(self, std::memory_order_relaxed);
    }
    // Changed only by the holder, so it needs no atomic: two locks give 2, and the first unlock
    // leaves 1 and keeps the mutex.
    ++depth_;
}

void tADUBMutex::unlock() {
    if (--depth_ != 0) return;
    // Cleared before the release; afterwards the next holder may already have stored its handle,
    // which this would erase.
    owner_.store(nullptr, std::memory_order_relaxed);
    nQXWEP150_releaseMutex(mutex_);
}

}  // namespace nQXKDX3100
