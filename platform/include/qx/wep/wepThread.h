// Kernel abstraction layer: named kernel threads.
#pragma once

#include <cstdint>

extern "C" {
// The caller fills entry and context; createNamedThread fills the rest.
typedef struct nQXWEP_tThreadRecord {
    std::int32_t (*entry)(void* context);  // the thread's body; its result is ignored
    void* context;
    void* kernelThread;        // the kernel layer's own, null when no thread is started
    std::uint64_t identifier;  // the thread's identifier (what nQXWEP100_getThreadID returns in it), 0 when none
} nQXWEP_tThreadRecord;

// Starts a thread that runs entry(context). Returns 0, or a negative code when no thread could be
// started (then identifier is 0 and kernelThread null).
std::int32_t nQXWEP250_createNamedThread(nQXWEP_tThreadRecord* record, const char* name);
// Waits until the thread has returned from its entry and frees what the kernel layer kept for it.
// Returns 0, or a negative code when the record holds no started thread.
std::int32_t nQXWEP200_joinThread(nQXWEP_tThreadRecord* record);
}
