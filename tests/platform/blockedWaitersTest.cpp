// The bench's counts of blocked threads: a thread counts while it waits for a lock another thread
// holds (kernel-layer spin lock and mutex, platform sync lock) or sleeps on an unsignalled sync event,
// and no longer once it got what it waited for.
#include "tKernelTest.h"

#include <qx/bench/dubBench.h>
#include <qx/dub/sync.h>
#include <qx/wep/wepSync.h>

#include <functional>
#include <thread>

namespace {

using tBlockedWaiters = qxtest::tKernelTest;

struct tKind {
    const char* name;
    std::function<void()> hold, take, release;  // hold and release run on the test's thread
    std::function<std::size_t()> count;
};

TEST_F(tBlockedWaiters, AThreadCountsOnlyWhileItWaits) {
    std::int32_t code = 0;
    iSync* syncLock = syncOpen(iSync::tParam{1, iSync::kLock, 0, 0, 0}, &code);
    iSync* event = syncOpen(iSync::tParam{1, iSync::kEvent, 12, 0, 0, 0}, &code);
    nQXWEP_tMutex* mutex = nQXWEP150_createMutex();
    nQXWEP_tSpinLock* spin = nQXWEP100_createSpinLock();
    ASSERT_TRUE(syncLock != nullptr && event != nullptr && mutex != nullptr && spin != nullptr);
    const tKind kinds[] = {
        {"mutex", [&] { nQXWEP150_acquireMutex(mutex); },
         [&] {
             nQXWEP150_acquireMutex(mutex);
             nQXWEP150_releaseMutex(mutex);
         },
         [&] { nQXWEP150_releaseMutex(mutex); }, qxbench::blockedLockWaiters},
        {"spin lock", [&] { nQXWEP100_acquireSpinLockDPC(spin); },
         [&] {
             nQXWEP100_acquireSpinLockDPC(spin);
             nQXWEP100_releaseSpinLockDPC(spin);
         },
         [&] { nQXWEP100_releaseSpinLockDPC(spin); }, qxbench::blockedLockWaiters},
        {"sync lock", [&] { syncLock->lock(kSyncWaitForever, nullptr); },
         [&] {
             syncLock->lock(kSyncWaitForever, nullptr);
             syncLock->unlock(nullptr);
         },
         [&] { syncLock->unlock(nullptr); }, qxbench::blockedLockWaiters},
        {"sync event", [] {}, [&] { event->wait(kSyncWaitForever, nullptr); }, [&] { event->signal(nullptr); },
         qxbench::blockedSyncEventWaiters},
    };
    for (const tKind& k : kinds) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(k.count(), 0u);
        k.hold();
        std::thread waiter(k.take);
        EXPECT_TRUE(qxtest::eventually([&] { return k.count() == 1; }));
        k.release();
        waiter.join();
        EXPECT_EQ(k.count(), 0u);
    }
    nQXWEP100_destroySpinLock(spin);
    nQXWEP150_destroyMutex(mutex);
    syncClose(event, nullptr);
    syncClose(syncLock, nullptr);
}

}  // namespace
