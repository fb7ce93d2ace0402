// Spin locks and mutexes over host mutexes. Misuse that would hang or corrupt a kernel (taking a
// non-recursive lock twice, releasing a lock one does not hold) is recorded as a failure instead.
#include "../bench/allocationFaults.h"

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

template <typename T> void acquire(T* lock, const char* kind) {
    if (lock->owner.load() == std::this_thread::get_id()) {
        qxbench::reportFailure("%s taken twice by one thread", kind);
        return;
    }
    lock->lock.lock();
    lock->owner = std::this_thread::get_id();
}

template <typename T> void release(T* lock, const char* kind) {
    if (lock->owner.load() != std::this_thread::get_id()) {
        qxbench::reportFailure("%s released by a thread that does not hold it", kind);
        return;
    }
    lock->owner = std::thread::id{};
    lock->lock.unlock();
}

}  // namespace

extern "C" {

nQXWEP_tSpinLock* nQXWEP100_createSpinLock(void) { return createLock<nQXWEP_tSpinLock>(); }
void nQXWEP100_destroySpinLock(nQXWEP_tSpinLock* lock) { destroyLock(lock, "spin lock"); }
void nQXWEP100_acquireSpinLockDPC(nQXWEP_tSpinLock* lock) { acquire(lock, "spin lock"); }
void nQXWEP100_releaseSpinLockDPC(nQXWEP_tSpinLock* lock) { release(lock, "spin lock"); }
std::uint64_t nQXWEP110_acquireSpinLockInterrupt(nQXWEP_tSpinLock* lock) {
    acquire(lock, "spin lock");
    return 0;
}
void nQXWEP110_releaseSpinLockInterrupt(nQXWEP_tSpinLock* lock, std::uint64_t) { release(lock, "spin lock"); }

nQXWEP_tMutex* nQXWEP150_createMutex(void) { return createLock<nQXWEP_tMutex>(); }
void nQXWEP150_destroyMutex(nQXWEP_tMutex* mutex) { destroyLock(mutex, "mutex"); }
void nQXWEP150_acquireMutex(nQXWEP_tMutex* mutex) { acquire(mutex, "mutex"); }
void nQXWEP150_releaseMutex(nQXWEP_tMutex* mutex) { release(mutex, "mutex"); }

nQXWEP_tThreadHandle nQXWEP100_getThreadHandle(void) {
    // One distinct address per thread, stable for the thread's life.
    thread_local char marker;
    return &marker;
}

std::uint64_t nQXWEP100_getThreadID(void) {
    static std::atomic<std::uint64_t> next{1};
    thread_local std::uint64_t id = next++;
    return id;
}
}
