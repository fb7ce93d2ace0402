// Spin locks and mutexes over host mutexes. Misuse that would hang or corrupt a kernel (taking a
// non-recursive lock twice, releasing a lock one does not hold, sleeping under a spin lock) is
// recorded as a failure instead.
#include "../bench/allocationFaults.h"
#include "../bench/lockDiscipline.h"

#include <qx/bench/testbench.h>
#include <qx/wep/wepMemory.h>
#include <qx/wep/wepSync.h>

#include <atomic>
#include <mutex>
#include <new>
#include <thread>

struct nQXWEP_tSpinLock {
    std::mutex lock;
    std::atomic<std::thread::id> owner{};
};

struct nQXWEP_tMutex {
    std::mutex lock;
    std::atomic<std::thread::id> owner{};
};

namespace {

// Spin locks the calling thread holds now; a thread that holds one must not sleep.
thread_local unsigned gSpinLocksHeld = 0;

template <typename T> T* createLock() {
    void* memory = nQXWEP100_malloc(sizeof(T));
    return memory != nullptr ? new (memory) T : nullptr;
}

template <typename T> void destroyLock(T* lock, const char* kind) {
    if (lock == nullptr) return;
    if (lock->owner.load() != std::thread::id{}) qxbench::reportFailure("%s destroyed while held", kind);
    lock->~T();
    nQXWEP100_free(lock);
}

template <typename T> bool acquire(T* lock, const char* kind) {
    if (lock->owner.load() == std::this_thread::get_id()) {
        qxbench::reportFailure("%s taken twice by one thread", kind);
        return false;
    }
    lock->lock.lock();
    lock->owner = std::this_thread::get_id();
    return true;
}

template <typename T> bool release(T* lock, const char* kind) {
    if (lock->owner.load() != std::this_thread::get_id()) {
        qxbench::reportFailure("%s released by a thread that does not hold it", kind);
        return false;
    }
    lock->owner = std::thread::id{};
    lock->lock.unlock();
    return true;
}

void acquireSpin(nQXWEP_tSpinLock* lock) {
    if (acquire(lock, "spin lock")) ++gSpinLocksHeld;
}

void releaseSpin(nQXWEP_tSpinLock* lock) {
    if (release(lock, "spin lock")) --gSpinLocksHeld;
}

}  // namespace

void qxbench::detail::noteBlockingCall(const char* what) {
    if (gSpinLocksHeld != 0) qxbench::reportFailure("%s while holding a spin lock", what);
}

extern "C" {

nQXWEP_tSpinLock* nQXWEP100_createSpinLock(void) { return createLock<nQXWEP_tSpinLock>(); }
void nQXWEP100_destroySpinLock(nQXWEP_tSpinLock* lock) { destroyLock(lock, "spin lock"); }
void nQXWEP100_acquireSpinLockDPC(nQXWEP_tSpinLock* lock) { acquireSpin(lock); }
void nQXWEP100_releaseSpinLockDPC(nQXWEP_tSpinLock* lock) { releaseSpin(lock); }
std::uint64_t nQXWEP110_acquireSpinLockInterrupt(nQXWEP_tSpinLock* lock) {
    acquireSpin(lock);
    return 0;
}
void nQXWEP110_releaseSpinLockInterrupt(nQXWEP_tSpinLock* lock, std::uint64_t) { releaseSpin(lock); }

nQXWEP_tMutex* nQXWEP150_createMutex(void) { return createLock<nQXWEP_tMutex>(); }
void nQXWEP150_destroyMutex(nQXWEP_tMutex* mutex) { destroyLock(mutex, "mutex"); }
void nQXWEP150_acquireMutex(nQXWEP_tMutex* mutex) {
    qxbench::detail::noteBlockingCall("mutex acquired");
    acquire(mutex, "mutex");
}
void nQXWEP150_releaseMutex(nQXWEP_tMutex* mutex) { release(mutex, "mutex"); }
}
