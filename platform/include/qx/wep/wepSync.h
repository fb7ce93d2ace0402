// Kernel abstraction layer: spin locks, mutexes and the calling thread.
#pragma once

#include <cstdint>

extern "C" {
typedef struct nQXWEP_tSpinLock nQXWEP_tSpinLock;
typedef struct nQXWEP_tMutex nQXWEP_tMutex;
typedef void* nQXWEP_tThreadHandle;

// Non-recursive spin lock at deferred (DPC) or interrupt level. Null on failure.
nQXWEP_tSpinLock* nQXWEP100_createSpinLock(void);
void nQXWEP100_destroySpinLock(nQXWEP_tSpinLock* lock);
void nQXWEP100_acquireSpinLockDPC(nQXWEP_tSpinLock* lock);
void nQXWEP100_releaseSpinLockDPC(nQXWEP_tSpinLock* lock);
std::uint64_t nQXWEP110_acquireSpinLockInterrupt(nQXWEP_tSpinLock* lock);
void nQXWEP110_releaseSpinLockInterrupt(nQXWEP_tSpinLock* lock, std::uint64_t savedState);

// Non-recursive sleeping mutex; recursion is built above it. Null on failure.
nQXWEP_tMutex* nQXWEP150_createMutex(void);
void nQXWEP150_destroyMutex(nQXWEP_tMutex* mutex);
void nQXWEP150_acquireMutex(nQXWEP_tMutex* mutex);
void nQXWEP150_releaseMutex(nQXWEP_tMutex* mutex);

// Handle of the calling thread, comparable for equality; and its numeric identifier.
nQXWEP_tThreadHandle nQXWEP100_getThreadHandle(void);
std::uint64_t nQXWEP100_getThreadID(void);
}
