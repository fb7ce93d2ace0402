// Kernel abstraction layer: single-use events in the caller's storage.
#pragma once

#include <cstdint>

extern "C" {
// Storage of one event, owned by the caller (it may live on a waiting thread's stack); only the
// kernel layer reads or writes its fields.
typedef struct nQXWEP_tSingleUseEvent {
    std::uint32_t check;     // set by initialize; an event without it was never initialized
    std::uint32_t released;  // nonzero once released
} nQXWEP_tSingleUseEvent;

// Run once by a timed wait when its time-out comes before the event is released; it is expected to
// release the event.
typedef struct nQXWEP_tTimeoutCallback {
    void (*callback)(void* context);
    void* context;
} nQXWEP_tTimeoutCallback;

// Results of the waits.
enum {
    nQXWEP_kEventReleased = 0,
    nQXWEP_kEventTimedOut = 1,      // time-out passed, and the callback did not release the event
    nQXWEP_kEventInterrupted = -1,  // an interruptible wait was interrupted
    nQXWEP_kEventAbandoned = -2     // the event was never initialized, or nobody released it (see below)
};

// Clears the event. An event is released at most once; initialize it again to reuse its storage.
void nQXWEP100_initializeSingleUseEvent(nQXWEP_tSingleUseEvent* event);
// Signals the event; may be called at interrupt or deferred level. Waiters return, and any later
// wait returns at once.
void nQXWEP100_releaseSingleUseEvent(nQXWEP_tSingleUseEvent* event);

// Waits until the event is released. The interruptible forms return nQXWEP_kEventInterrupted when
// the thread is interrupted first. The timed forms take a time-out in milliseconds: when it passes
// before the event is released, the callback (null: none) runs once on the waiting thread, and the
// wait returns nQXWEP_kEventReleased when the event is released then, else nQXWEP_kEventTimedOut.
std::int32_t nQXWEP100_waitForSingleUseEvent(nQXWEP_tSingleUseEvent* event);
std::int32_t nQXWEP100_waitForSingleUseEventInterruptible(nQXWEP_tSingleUseEvent* event);
std::int32_t nQXWEP100_waitForSingleUseEventTimeout(nQXWEP_tSingleUseEvent* event, std::uint32_t timeoutMilliseconds,
                                                    const nQXWEP_tTimeoutCallback* onTimeout);
std::int32_t nQXWEP100_waitForSingleUseEventTimeoutInterruptible(nQXWEP_tSingleUseEvent* event,
                                                                 std::uint32_t timeoutMilliseconds,
                                                                 const nQXWEP_tTimeoutCallback* onTimeout);
}
