// Spin locks and mutexes over host mutexes. Misuse that would hang or corrupt a kernel (taking a
// non-recursive lock twice, releasing a lock one does not hold, sleeping under a spin lock, taking
// two locks in the order opposite to one seen before) is recorded as a failure instead.
#include "../bench/allocationFaults.h"
#include "../bench/lockDiscipline.h"
#include "../bench/waiters.h"

#include <qx/bench/kernelLayer.h>
#include <qx/bench/testbench.h>
#include <qx/wep/wepMemory.h>
#include <qx/wep/wepSync.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

// Lock order: every time a thread takes a lock while it holds others, each held lock is noted as
// coming before the new one. Taking a lock that, by the order seen so far (directly or through other
// locks), comes before one the thread holds is an inversion: two threads doing both can deadlock.
// A lock's place in the order is forgotten when it is destroyed.
std::mutex gOrderLock;
std::unordered_map<const void*, std::vector<const void*>> gTakenAfter;
thread_local std::vector<const void*> gHeld;

// Whether to is reachable from from by the order seen; the caller holds gOrderLock.
bool comesBefore(const void* from, const void* to) {
    std::vector<const void*> pending{from};
    std::unordered_set<const void*> seen{from};
    while (!pending.empty()) {
        const void* lock = pending.back();
        pending.pop_back();
        const auto found = gTakenAfter.find(lock);
        if (found == gTakenAfter.end()) continue;
        for (const void* next : found->second) {
            if (next == to) return true;
            if (seen.insert(next).second) pending.push_back(next);
        }
    }
    return false;
}

void noteTaking(const void* lock, const char* kind) {
    bool inverted = false;
    // A thread that holds no lock adds nothing to the order.
    if (!gHeld.empty()) {
        std::lock_guard<std::mutex> guard(gOrderLock);
        for (const void* held : gHeld) {
            // The order stays free of cycles (an inversion adds nothing), so a pair seen in this
            // order before needs no search.
            const auto known = gTakenAfter.find(held);
            if (known != gTakenAfter.end() &&
                std::find(known->second.begin(), known->second.end(), lock) != known->second.end())
                continue;
            if (comesBefore(lock, held)) {
                inverted = true;
                continue;
            }
            gTakenAfter[held].push_back(lock);
        }
    }
    gHeld.push_back(lock);
    if (inverted) qxbench::reportFailure("%s taken out of lock order: it was taken before a lock now held", kind);
}

void noteReleased(const void* lock) {
    const auto found = std::find(gHeld.rbegin(), gHeld.rend(), lock);
    if (found != gHeld.rend()) gHeld.erase(std::next(found).base());
}

void forgetOrder(const void* lock) {
    std::lock_guard<std::mutex> guard(gOrderLock);
    gTakenAfter.erase(lock);
    for (auto& [before, after] : gTakenAfter) after.erase(std::remove(after.begin(), after.end(), lock), after.end());
}

template <typename T> T* createLock() {
    void* memory = nQXWEP100_malloc(sizeof(T));
    return memory != nullptr ? new (memory) T : nullptr;
}

template <typename T> void destroyLock(T* lock, const char* kind) {
    if (lock == nullptr) return;
    if (lock->owner.load() != std::thread::id{}) qxbench::reportFailure("%s destroyed while held", kind);
    forgetOrder(lock);
    lock->~T();
    nQXWEP100_free(lock);
}

template <typename T> bool acquire(T* lock, const char* kind) {
    if (lock->owner.load() == std::this_thread::get_id()) {
        qxbench::reportFailure("%s taken twice by one thread", kind);
        return false;
    }
    noteTaking(lock, kind);
    if (!lock->lock.try_lock()) {
        const qxbench::detail::tBlockedScope blocked(qxbench::detail::tWaitKind::kLock);
        lock->lock.lock();
    }
    lock->owner = std::this_thread::get_id();
    return true;
}

template <typename T> bool release(T* lock, const char* kind) {
    if (lock->owner.load() != std::this_thread::get_id()) {
        qxbench::reportFailure("%s released by a thread that does not hold it", kind);
        return false;
    }
    lock->owner = std::thread::id{};
    noteReleased(lock);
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

std::size_t qxbench::spinLocksHeld() { return gSpinLocksHeld; }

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
