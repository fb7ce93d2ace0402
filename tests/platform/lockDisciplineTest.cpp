#include "tKernelTest.h"

#include <qx/wep/wepEvent.h>
#include <qx/wep/wepSync.h>
#include <qx/wep/wepThread.h>

#include <functional>

namespace {

using tLockDiscipline = qxtest::tKernelTest;

struct tBlockingCall {
    const char* name;
    std::function<void()> call;
};

std::int32_t returnAtOnce(void*) { return 0; }

const std::vector<tBlockingCall>& blockingCalls() {
    static const std::vector<tBlockingCall> calls = {
        {"mutex",
         [] {
             nQXWEP_tMutex* mutex = nQXWEP150_createMutex();
             nQXWEP150_acquireMutex(mutex);
             nQXWEP150_releaseMutex(mutex);
             nQXWEP150_destroyMutex(mutex);
         }},
        {"event wait",
         [] {
             nQXWEP_tSingleUseEvent event;
             nQXWEP100_initializeSingleUseEvent(&event);
             nQXWEP100_releaseSingleUseEvent(&event);
             nQXWEP100_waitForSingleUseEventTimeout(&event, 1, nullptr);
         }},
        {"thread join",
         [] {
             nQXWEP_tThreadRecord record{&returnAtOnce, nullptr, nullptr, 0};
             nQXWEP250_createNamedThread(&record, "join");
             nQXWEP200_joinThread(&record);
         }},
    };
    return calls;
}

TEST_F(tLockDiscipline, BlockingWhileHoldingASpinLockIsRecorded) {
    nQXWEP_tSpinLock* lock = nQXWEP100_createSpinLock();
    for (const tBlockingCall& blocking : blockingCalls()) {
        SCOPED_TRACE(blocking.name);
        nQXWEP100_acquireSpinLockDPC(lock);
        blocking.call();
        nQXWEP100_releaseSpinLockDPC(lock);
        const std::uint64_t state = nQXWEP110_acquireSpinLockInterrupt(lock);
        blocking.call();
        nQXWEP110_releaseSpinLockInterrupt(lock, state);
        const auto failures = qxbench::takeFailures();
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_NE(failures[0].find("while holding a spin lock"), std::string::npos) << failures[0];

        blocking.call();  // no spin lock held any more
        EXPECT_TRUE(qxbench::takeFailures().empty());
    }
    nQXWEP100_destroySpinLock(lock);
}

TEST_F(tLockDiscipline, ReleasingAnEventUnderASpinLockIsAllowed) {
    nQXWEP_tSpinLock* lock = nQXWEP100_createSpinLock();
    nQXWEP_tSingleUseEvent event;
    nQXWEP100_initializeSingleUseEvent(&event);
    const std::uint64_t state = nQXWEP110_acquireSpinLockInterrupt(lock);
    nQXWEP100_releaseSingleUseEvent(&event);
    nQXWEP110_releaseSpinLockInterrupt(lock, state);
    EXPECT_EQ(nQXWEP100_waitForSingleUseEvent(&event), nQXWEP_kEventReleased);
    nQXWEP100_destroySpinLock(lock);
}

}  // namespace
