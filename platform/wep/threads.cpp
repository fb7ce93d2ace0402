// Kernel threads over host threads, and the identity of the calling thread.
#include "../bench/allocationFaults.h"
#include "../bench/lockDiscipline.h"
#include "../bench/waiters.h"
#include "../statusCodes.h"

#include <qx/bench/kernelLayer.h>
#include <qx/bench/testbench.h>
#include <qx/wep/wepSync.h>
#include <qx/wep/wepThread.h>

#include <pthread.h>

#include <atomic>
#include <cstring>
#include <new>

namespace {

constexpr std::int32_t kNoThread = qxstatus::kKernelNoResources;
constexpr std::size_t kNameCapacity = 64;

std::atomic<std::uint64_t> gNextThreadID{1};
// 0 means that no number has been given yet, which works because gNextThreadID starts at 1.
thread_local std::uint64_t gThreadID = 0;
// For a started thread this points into its tKernelThread, which therefore has to outlive the
// thread's body.
thread_local const char* gThreadName = "";

// What the kernel layer keeps for a started thread, from its start until it is joined.
struct tKernelThread {
    pthread_t host;
    std::int32_t (*entry)(void*);
    void* context;
    std::uint64_t identifier;
    char name[kNameCapacity];
};

// Sets the identifier and name before calling entry, so the body sees the same identifier as its
// record holds. The value entry returns is dropped.
void* runThread(void* argument) {
    auto* thread = static_cast<tKernelThread*>(argument);
    gThreadID = thread->identifier;
    gThreadName = thread->name;
    thread->entry(thread->context);
    return nullptr;
}

}  // namespace

extern "C" {

nQXWEP_tThreadHandle nQXWEP100_getThreadHandle(void) {
    // One distinct address per thread, stable for the thread's life.
    thread_local char marker;
    return &marker;
}

// A thread not started through nQXWEP250_createNamedThread gets its number at its first call here;
// the others got theirs in runThread.
std::uint64_t nQXWEP100_getThreadID(void) {
    if (gThreadID == 0) gThreadID = gNextThreadID++;
    return gThreadID;
}

// On success the record holds the tKernelThread until nQXWEP200_joinThread frees it. On failure
// after the entry check, the record's thread and identifier are cleared.
std::int32_t nQXWEP250_createNamedThread(nQXWEP_tThreadRecord* record, const char* name) {
    if (record == nullptr || record->entry == nullptr) return kNoThread;
    record->kernelThread = nullptr;
    record->identifier = 0;
    if (!qxbench::detail::allocationMayProceed()) return kNoThread;
    auto* thread = new (std::nothrow) tKernelThread{};
    if (thread == nullptr) return kNoThread;
    thread->entry = record->entry;
    thread->context = record->context;
    thread->identifier = gNextThreadID++;
    if (name != nullptr) {
        // strncpy adds no terminator when the name fills the room, hence the explicit one; names
        // are cut to 63 characters. A null name leaves the zeroed array as it is.
        std::strncpy(thread->name, name, kNameCapacity - 1);
        thread->name[kNameCapacity - 1] = '\0';
    }
    // The record is filled before the thread runs, so its body may read it.
    record->kernelThread = thread;
    record->identifier = thread->identifier;
    // If the host thread could not start, nothing else uses the block, so it can be deleted here
    // and the record cleared again.
    if (pthread_create(&thread->host, nullptr, runThread, thread) != 0) {
        record->kernelThread = nullptr;
        record->identifier = 0;
        delete thread;
        return kNoThread;
    }
    qxbench::detail::threadStarted();
    qxbench::detail::allocationMade();
    return 0;
}

// The block is deleted only after pthread_join returns, because the running thread still uses its
// name. Clearing kernelThread makes a second join of the same record a reported failure instead of
// a second delete.
std::int32_t nQXWEP200_joinThread(nQXWEP_tThreadRecord* record) {
    qxbench::detail::noteBlockingCall("thread join");
    if (record == nullptr || record->kernelThread == nullptr) {
        qxbench::reportFailure("join of a thread record that holds no started thread");
        return kNoThread;
    }
    auto* thread = static_cast<tKernelThread*>(record->kernelThread);
    {
        const qxbench::detail::tBlockedScope joining(qxbench::detail::tWaitKind::kJoin);
        pthread_join(thread->host, nullptr);
    }
    record->kernelThread = nullptr;
    delete thread;
    qxbench::detail::allocationFreed();
    return 0;
}
}

std::string qxbench::currentThreadName() { return gThreadName; }
