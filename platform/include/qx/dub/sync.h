// Platform layer: sync objects (locks and events), opened from a parameter record and closed again.
// Time-outs are in milliseconds (time-unit code 3) on the hand clock; kSyncWaitForever waits without
// limit. A wait that nobody ends moves the hand clock by waste steps up to its deadline, so it never
// hangs a test; a wait without limit blocks until another thread ends it.
#pragma once

#include <cstdint>

inline constexpr std::uint32_t kSyncWaitForever = 0xFFFFFFFF;

class iSync {
public:
    // Three 32-bit values, two 64-bit values and one 32-bit value. Locks pass {1, 0, 0, 0, 0},
    // events {1, 2, 12, 0, 0, 0}, events that stay signalled until reset {1, 3, 12, 0, 0, 0}. A record
    // filled otherwise past its kind is recorded as a platform failure.
    struct tParam {
        std::uint32_t version;     // 1
        std::uint32_t kind;        // kLock, kEvent or kManualResetEvent
        std::uint32_t attributes;  // events pass 12, locks 0; the platform reads nothing from it
        std::uint64_t reserved0;
        std::uint64_t reserved1;
        std::uint32_t reserved2 = 0;  // lock records leave it out
    };
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::uint32_t kLock = 0;
    static constexpr std::uint32_t kEvent = 2;             // a successful wait consumes the signal
    static constexpr std::uint32_t kManualResetEvent = 3;  // stays signalled until reset

    // Event: non-zero when signalled within the time-out, 0 when the time ran out (no code).
    virtual std::int32_t wait(std::uint32_t timeout, std::int32_t* status) = 0;
    virtual void reset(std::int32_t* status) = 0;
    virtual void signal(std::int32_t* status) = 0;
    // Lock, held by one thread at a time: non-zero when acquired within the time-out, 0 when the time
    // ran out (no code).
    virtual std::int32_t lock(std::uint32_t timeout, std::int32_t* status) = 0;
    virtual void unlock(std::int32_t* status) = 0;
    // The operations act whatever the status holds: a lock always pairs with its unlock and a signal
    // is never lost. Misuse (an event operation on a lock, releasing a lock one does not hold, taking
    // it twice, waiting above thread level) is recorded as a platform failure.

protected:
    virtual ~iSync() = default;
    friend void syncClose(iSync* object, std::int32_t* status);
};

// Null when the status already holds an error, with -50150 for a record of unknown version or kind,
// and with -50352 when memory is short.
iSync* syncOpen(const iSync::tParam& param, std::int32_t* status);
// Destroys a lock or event; null is ignored. Closing a held lock is recorded as a platform failure.
void syncClose(iSync* object, std::int32_t* status);
